#include "shell/process/child_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace shell::process {
namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 60s;

LaunchSpec shell_script(std::string script, EnvironmentChange env = {}) {
  return {"/bin/sh", {"-c", std::move(script)}, std::nullopt, std::move(env)};
}

std::size_t open_descriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

base::Result<base::Json> execute(LaunchSpec spec, OutputEncoding encoding = {}) {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<base::Result<base::Json>> result;
  execute_child(std::move(spec), std::move(encoding), [&](base::Result<base::Json> answer) {
    std::lock_guard lock(mutex);
    result.emplace(std::move(answer));
    done.notify_all();
  });
  std::unique_lock lock(mutex);
  EXPECT_TRUE(done.wait_for(lock, kPatience, [&] { return result.has_value(); }));
  return result ? std::move(*result) : base::fail("no answer");
}

std::string outcome(base::Result<base::Json> result) {
  return result ? result->dump() : result.message();
}

TEST(Execute, CollectsBothOutputsTheExitCodeOrTheSignal) {
  const struct {
    LaunchSpec spec;
    std::string outcome;
    const char* why;
  } cases[] = {
      {shell_script("printf out; printf err >&2; exit 3"),
       R"({"code":3,"signal":null,"stdout":"out","stderr":"err"})", "exit code and both streams"},
      {shell_script("kill -9 $$"), R"({"code":null,"signal":9,"stdout":"","stderr":""})",
       "a child ended by a signal"},
      {shell_script("printf '%s' \"$VELMORA_PROBE\"", {false, {{"VELMORA_PROBE", "a b"}}}),
       R"({"code":0,"signal":null,"stdout":"a b","stderr":""})", "an env object adds variables"},
      {{"/usr/bin/env", {}, std::nullopt, {true, {}}},
       R"({"code":0,"signal":null,"stdout":"","stderr":""})",
       "a cleared environment is empty"},
      {{"pwd", {}, "/tmp", {}},
       R"({"code":0,"signal":null,"stdout":"/tmp\n","stderr":""})",
       "cwd, and a bare name found on the search path"},
      {shell_script("cat; echo done"), R"({"code":0,"signal":null,"stdout":"done\n","stderr":""})",
       "the input is closed at once"},
      {shell_script("printf 'a\\377'"), "invalid utf-8 sequence of 1 bytes from index 1",
       "strict UTF-8 output that is not UTF-8 fails the call"},
      {{"/nonexistent/program", {}, std::nullopt, {}},
       "No such file or directory (os error 2)",
       "a program that cannot start"},
      {{"/bin/sh", {}, "/nonexistent", {}},
       "No such file or directory (os error 2)",
       "a working directory that does not exist"},
      {shell_script("head -c " + std::to_string(kMaxCollectedBytes) + " /dev/zero"), "",
       "output up to the limit is collected"},
      {shell_script("exec yes"), std::string(kOutputTooLarge),
       "a program that prints without end is ended at the limit"},
  };
  const std::size_t descriptors = open_descriptors();
  for (const auto& c : cases) {
    auto result = execute(c.spec);
    if (c.outcome.empty()) {
      EXPECT_TRUE(result.ok() &&
                  (*result)["stdout"].get_ref<const std::string&>().size() == kMaxCollectedBytes)
          << c.why;
      continue;
    }
    EXPECT_EQ(outcome(std::move(result)), c.outcome) << c.why;
  }
  EXPECT_EQ(open_descriptors(), descriptors) << "no descriptor is left open";
}

// A web view that records the scripts sent to it, from any thread, and can be told it is gone.
class ThreadedWebview : public bridge::WebviewHandle {
 public:
  const std::string& label() const override { return label_; }
  std::string window_label() const override { return label_; }
  base::Status evaluate_script(std::string script) override {
    std::lock_guard lock(mutex_);
    if (gone_) return base::fail("gone");
    scripts_.push_back(std::move(script));
    changed_.notify_all();
    return {};
  }
  void go_away() {
    std::lock_guard lock(mutex_);
    gone_ = true;
  }
  // Waits until some script contains `text`; all scripts so far.
  std::vector<std::string> wait_for(const std::string& text) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kPatience, [&] {
      for (const auto& script : scripts_) {
        if (script.find(text) != std::string::npos) return true;
      }
      return false;
    });
    return scripts_;
  }

 private:
  std::string label_ = "main";
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> scripts_;
  bool gone_ = false;
};

// The messages of the scripts, in order, without the delivery around them.
std::vector<std::string> messages(const std::vector<std::string>& scripts) {
  std::vector<std::string> found;
  for (const auto& script : scripts) {
    const auto start = script.find("{ message: ");
    const auto end = script.rfind(", index: ");
    if (start != std::string::npos && end != std::string::npos) {
      found.push_back(script.substr(start + 11, end - start - 11));
    }
  }
  return found;
}

class SpawnTest : public ::testing::Test {
 protected:
  base::Result<pid_t> spawn(LaunchSpec spec, OutputEncoding encoding = {}) {
    auto channel = bridge::Channel::page(7, webview_, std::make_shared<bridge::ChannelDataQueue>());
    return spawn_child(std::move(spec), std::move(encoding), table_, std::move(channel));
  }
  // The scripts once the channel has ended.
  std::vector<std::string> ended() { return webview_->wait_for("end: true"); }

  std::shared_ptr<ThreadedWebview> webview_ = std::make_shared<ThreadedWebview>();
  std::shared_ptr<ChildTable> table_ = std::make_shared<ChildTable>();
};

TEST_F(SpawnTest, StreamsLinesInOrderThenTerminatedAndLeavesTheTable) {
  const std::size_t descriptors = open_descriptors();
  auto pid = spawn(shell_script("printf 'a\\r\\nb'; sleep 0.1; printf 'c\\nd\\n' ; exit 4"));
  ASSERT_TRUE(pid.ok()) << pid.message();
  const auto seen = messages(ended());
  EXPECT_EQ(seen, (std::vector<std::string>{
                      R"({"event":"Stdout","payload":"a\r\n"})",
                      R"({"event":"Stdout","payload":"bc\n"})",
                      R"({"event":"Stdout","payload":"d\n"})",
                      R"({"event":"Terminated","payload":{"code":4,"signal":null}})",
                  }));
  EXPECT_EQ(table_->find(*pid), nullptr);
  EXPECT_EQ(open_descriptors(), descriptors);
}

TEST_F(SpawnTest, AnUndecodableLineIsAnErrorEventAndTheNextLinesFollow) {
  auto pid = spawn(shell_script("printf 'ok\\n\\377\\nnext\\n'"));
  ASSERT_TRUE(pid.ok());
  EXPECT_EQ(messages(ended()),
            (std::vector<std::string>{
                R"({"event":"Stdout","payload":"ok\n"})",
                R"({"event":"Error","payload":"invalid utf-8 sequence of 1 bytes from index 0"})",
                R"({"event":"Stdout","payload":"next\n"})",
                R"({"event":"Terminated","payload":{"code":0,"signal":null}})",
            }));
}

TEST_F(SpawnTest, InputReachesTheChildAndKillEndsIt) {
  auto pid = spawn(shell_script("while read line; do echo \"got $line\"; done"));
  ASSERT_TRUE(pid.ok());
  auto child = table_->find(*pid);
  ASSERT_NE(child, nullptr);
  std::mutex mutex;
  std::optional<base::Status> written;
  child->write_later("hello\n", [&](base::Status status) {
    std::lock_guard lock(mutex);
    written = status;
  });
  webview_->wait_for("got hello");
  EXPECT_TRUE(table_->take(*pid)->kill().ok());
  const auto seen = messages(ended());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), R"({"event":"Stdout","payload":"got hello\n"})");
  EXPECT_EQ(seen.back(), R"({"event":"Terminated","payload":{"code":null,"signal":9}})");
  std::lock_guard lock(mutex);
  ASSERT_TRUE(written.has_value());
  EXPECT_TRUE(written->ok());
}

TEST_F(SpawnTest, WritingToAChildThatClosedItsInputFailsWithTheSystemsText) {
  auto pid = spawn(shell_script("exec 0<&-; echo closed; exec sleep 30"));
  ASSERT_TRUE(pid.ok());
  webview_->wait_for("closed");
  std::mutex mutex;
  std::condition_variable done;
  std::optional<base::Status> written;
  table_->find(*pid)->write_later("x", [&](base::Status status) {
    std::lock_guard lock(mutex);
    written = status;
    done.notify_all();
  });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, kPatience, [&] { return written.has_value(); }));
    EXPECT_EQ(written->message(), "Broken pipe (os error 32)");
  }
  (void)table_->take(*pid)->kill();
  ended();
}

TEST_F(SpawnTest, AChildWhosePageIsGoneIsEndedAndCollected) {
  auto pid = spawn(shell_script("echo first; while true; do echo more; sleep 0.01; done"));
  ASSERT_TRUE(pid.ok());
  webview_->wait_for("first");
  webview_->go_away();
  // The forwarder ends the child; once it is collected its id no longer names a process.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (::kill(*pid, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_NE(::kill(*pid, 0), 0) << "the child was ended and collected";
  EXPECT_EQ(table_->find(*pid), nullptr);
}

}  // namespace
}  // namespace shell::process
