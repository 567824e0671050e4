#include "shell/process/child_run.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/process_paths.h"
#include "tests/shell/test_child.h"
#include "tests/shell/threaded_webview.h"

namespace shell::process {
namespace {

using namespace std::chrono_literals;
using test_support::child_steps;
using test_support::messages;
using test_support::ThreadedWebview;
constexpr auto kPatience = 60s;

// How each system reports what the cases below provoke. The Windows messages are asked of the
// system by code, as wine words them differently from Windows.
#ifdef _WIN32
constexpr const char* kMissingProgram = "C:\\windows\\no-such-program.exe";
constexpr const char* kFolder = "C:\\windows";
constexpr const char* kFolderOutcome =
    R"({"code":0,"signal":null,"stdout":"C:\\windows","stderr":""})";
constexpr const char* kKilledPayload = R"({"code":1,"signal":null})";
const std::string kMissingProgramText = system_error_text(ERROR_FILE_NOT_FOUND);
const std::string kMissingFolderText = system_error_text(ERROR_DIRECTORY);
const std::string kBrokenPipeText = system_error_text(broken_pipe_error());
#else
constexpr const char* kMissingProgram = "/nonexistent/program";
constexpr const char* kFolder = "/tmp";
constexpr const char* kFolderOutcome = R"({"code":0,"signal":null,"stdout":"/tmp","stderr":""})";
constexpr const char* kKilledPayload = R"({"code":null,"signal":9})";
const std::string kMissingProgramText = "No such file or directory (os error 2)";
const std::string kMissingFolderText = "No such file or directory (os error 2)";
const std::string kBrokenPipeText = "Broken pipe (os error 32)";
#endif

// The handles (Windows) or descriptors (Linux) the test process has open.
std::size_t open_handles() {
#ifdef _WIN32
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return count;
#else
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
#endif
}

// Whether the handle count comes back to `baseline` (a detached thread of a run that has
// answered may still be releasing its own handle, so it is given a while to).
bool handles_back_to(std::size_t baseline) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (open_handles() > baseline && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  return open_handles() == baseline;
}

// Whether `pid` still names a process (one not yet collected counts).
bool process_exists(pid_t pid) {
#ifdef _WIN32
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return false;
  CloseHandle(process);
  return true;
#else
  return ::kill(pid, 0) == 0;
#endif
}

// Whether `done` comes true within the test's patience.
template <class Done>
bool eventually(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

base::Result<base::Json> execute(LaunchSpec spec, OutputEncoding encoding = {},
                                 std::shared_ptr<ExecuteSlots> slots = nullptr) {
  if (!slots) slots = std::make_shared<ExecuteSlots>();
  std::mutex mutex;
  std::condition_variable done;
  std::optional<base::Result<base::Json>> result;
  execute_child(std::move(spec), std::move(encoding), slots, ChildRuns{}, "main",
                [&](base::Result<base::Json> answer) {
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

struct ExecuteCase {
  LaunchSpec spec;
  std::string outcome;  // empty: the output is collected up to the limit
  const char* why;
};

void expect_outcomes(const std::vector<ExecuteCase>& cases) {
  for (const auto& c : cases) {
    auto result = execute(c.spec);
    if (c.outcome.empty()) {
      // On failure, say what came back instead: an error's text, or how much was collected.
      EXPECT_TRUE(result.ok() &&
                  (*result)["stdout"].get_ref<const std::string&>().size() == kMaxCollectedBytes)
          << c.why << ": "
          << (result ? std::to_string((*result)["stdout"].get_ref<const std::string&>().size()) +
                           " bytes, stderr " + (*result)["stderr"].dump() + ", code " +
                           (*result)["code"].dump()
                     : result.message());
      continue;
    }
    EXPECT_EQ(outcome(std::move(result)), c.outcome) << c.why;
  }
}

LaunchSpec in_folder(LaunchSpec spec, std::string folder) {
  spec.cwd = std::move(folder);
  return spec;
}

TEST(Execute, CollectsBothOutputsTheExitCodeAndTheFailures) {
  const std::vector<ExecuteCase> cases = {
      {child_steps({"out", "out", "err", "err", "exit", "3"}),
       R"({"code":3,"signal":null,"stdout":"out","stderr":"err"})", "exit code and both streams"},
      {child_steps({"env", "VELMORA_PROBE"}, {false, {{"VELMORA_PROBE", "a b"}}}),
       R"({"code":0,"signal":null,"stdout":"a b","stderr":""})", "an env object adds variables"},
      {in_folder(child_steps({"cwd"}), kFolder), kFolderOutcome, "the working folder"},
      {child_steps({"echo", "out", "done\\n"}),
       R"({"code":0,"signal":null,"stdout":"done\n","stderr":""})", "the input is closed at once"},
      {child_steps({"out", "a\\xff"}), "invalid utf-8 sequence of 1 bytes from index 1",
       "strict UTF-8 output that is not UTF-8 fails the call"},
      {{kMissingProgram, {}, std::nullopt, {}}, kMissingProgramText, "a program that cannot start"},
      {in_folder(child_steps({}), "/nonexistent"), kMissingFolderText,
       "a working directory that does not exist"},
      {child_steps({"zeros", std::to_string(kMaxCollectedBytes)}), "",
       "output up to the limit is collected"},
      {child_steps({"forever", "y\\n"}), std::string(kOutputTooLarge),
       "a program that prints without end is ended at the limit"},
  };
  expect_outcomes({{child_steps({}), R"({"code":0,"signal":null,"stdout":"","stderr":""})",
                    "a first run, which sets up what the system keeps for the process"}});
  const std::size_t handles = open_handles();
  expect_outcomes(cases);
  EXPECT_TRUE(handles_back_to(handles)) << "no pipe end or process handle is left open";
}

// Answers of runs started in the background, gathered for the test to wait on.
class Answers {
 public:
  ExecuteDone collector() {
    return [this](base::Result<base::Json> answer) {
      std::lock_guard lock(mutex_);
      answers_.push_back(outcome(std::move(answer)));
      changed_.notify_all();
    };
  }
  std::vector<std::string> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kPatience, [&] { return answers_.size() >= count; });
    return answers_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> answers_;
};

TEST(Execute, RefusesACallPastTheLimitOfRunsAtOnce) {
  auto slots = std::make_shared<ExecuteSlots>(2);
  // The two runs wait until this file exists.
  const auto release =
      std::filesystem::temp_directory_path() /
      ("velmora-execute-release-" +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  const LaunchSpec waiting = child_steps({"wait-file", base::utf8_path(release), "out", "ran"});
  Answers answers;
  const ChildRuns runs;
  execute_child(waiting, {}, slots, runs, "main", answers.collector());
  execute_child(waiting, {}, slots, runs, "main", answers.collector());
  EXPECT_EQ(outcome(execute(child_steps({}), {}, slots)),
            "execute runs at most 2 programs at once; try again once one has ended")
      << "one thread per call without bound: a third run must be refused while two wait";
  std::ofstream(release).put('x');
  const std::string ran = R"({"code":0,"signal":null,"stdout":"ran","stderr":""})";
  EXPECT_EQ(answers.wait_for(2), (std::vector<std::string>{ran, ran}));
  EXPECT_TRUE(execute(child_steps({}), {}, slots).ok()) << "the slots are free once runs answer";
  std::filesystem::remove(release);
}

// The variables the child sees, one "NAME=VALUE" a line.
std::string child_environment_text(EnvironmentChange change) {
  auto result = execute(child_steps({"env-all"}, std::move(change)));
  return result ? (*result)["stdout"].get<std::string>() : result.message();
}

#ifndef _WIN32
// The test child's path relative to the host's current folder, with a folder part.
std::string host_relative_child() {
  const auto relative = std::filesystem::relative(test_support::test_child_path());
  return relative.has_parent_path() ? relative.string() : "./" + relative.string();
}
#endif

std::string host_path() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? path : "";
}

// Under wine a child always gets some variables of wine's own (WINE..., SystemRoot), so the
// cleared environment is checked for what must not be there.
TEST(Execute, TheChildGetsTheHostsEnvironmentUnlessItIsCleared) {
  const std::string kept = "\n" + child_environment_text({false, {{"VELMORA_ADDED", "yes"}}});
  EXPECT_NE(kept.find("\nPATH=" + host_path() + "\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("\nVELMORA_ADDED=yes\n"), std::string::npos) << kept;
  const std::string cleared = child_environment_text({true, {{"VELMORA_ONLY", "1"}}});
  EXPECT_NE(cleared.find("VELMORA_ONLY=1\n"), std::string::npos) << cleared;
  EXPECT_EQ(cleared.find("PATH="), std::string::npos) << cleared;
  EXPECT_EQ(cleared.find("VELMORA_ADDED"), std::string::npos) << cleared;
}

#ifdef _WIN32
TEST(Execute, FindsBareNamesOnThePathWithTheProgramExtensions) {
  expect_outcomes({
      {{"cmd", {"/c", "exit", "7"}, std::nullopt, {}},
       R"({"code":7,"signal":null,"stdout":"","stderr":""})",
       "cmd is found as cmd.exe in the system folder on PATH"},
      {{"no-such-program-anywhere", {}, std::nullopt, {}},
       kMissingProgramText,
       "a bare name found nowhere"},
  });
}
#else
TEST(Execute, ReportsSignalsAndFindsBareNamesOnThePath) {
  expect_outcomes({
      {{"/bin/sh", {"-c", "kill -9 $$"}, std::nullopt, {}},
       R"({"code":null,"signal":9,"stdout":"","stderr":""})",
       "a child ended by a signal"},
      {{"pwd", {}, "/tmp", {}},
       R"({"code":0,"signal":null,"stdout":"/tmp\n","stderr":""})",
       "a bare name found on the search path"},
      {{host_relative_child(), {"cwd"}, "/", {}},
       R"({"code":0,"signal":null,"stdout":"/","stderr":""})",
       "a relative program path is taken from the host's folder, not from the child's"},
  });
}

// Whether `pid` names a process that has not ended. One that ended but was not collected
// counts as ended: an orphan is collected by the system's first process, which in a container
// may never do it.
bool process_running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] != 'Z';
}

// The process id a child printed first: `sh -c "sleep 300 & echo $!"` prints its background
// command's.
pid_t printed_pid(const std::string& text) {
  return static_cast<pid_t>(std::stol(text));
}

constexpr const char* kStartsAGrandchild = "sleep 300 & echo $!";

TEST(Execute, AnswersOnceTheChildHasExitedThoughItsBackgroundCommandHoldsTheOutput) {
  auto result = execute({"/bin/sh", {"-c", kStartsAGrandchild}, std::nullopt, {}});
  ASSERT_TRUE(result.ok()) << result.message();
  const pid_t grandchild = printed_pid((*result)["stdout"].get<std::string>());
  EXPECT_TRUE(process_running(grandchild))
      << "the answer came only after the background command, which holds the output, ended";
  ::kill(grandchild, SIGKILL);
}

TEST(Execute, TheChildHoldsNoDescriptorOfTheHostAboveItsStandardStreams) {
  // A descriptor the host opened without close-on-exec, as libraries do.
  const int held = ::open("/dev/null", O_RDONLY);
  ASSERT_GT(held, 2);
  auto result = execute({"/bin/sh", {"-c", "ls /proc/$$/fd"}, std::nullopt, {}});
  ::close(held);
  EXPECT_EQ(outcome(std::move(result)),
            R"({"code":0,"signal":null,"stdout":"0\n1\n2\n","stderr":""})");
}
#endif

class SpawnTest : public ::testing::Test {
 protected:
  base::Result<pid_t> spawn(const LaunchSpec& spec, OutputEncoding encoding = {}) {
    auto channel = bridge::Channel::page(7, webview_, std::make_shared<bridge::ChannelDataQueue>());
    return spawn_child(spec, std::move(encoding), runs_, webview_->label(), std::move(channel));
  }
  std::shared_ptr<RunningChild> find(pid_t pid) { return runs_.table->find_for(pid, "main"); }
  std::shared_ptr<RunningChild> take(pid_t pid) { return runs_.table->take_for(pid, "main"); }
  // The scripts once the channel has ended.
  std::vector<std::string> ended() { return webview_->wait_for("end: true"); }

  std::shared_ptr<ThreadedWebview> webview_ = std::make_shared<ThreadedWebview>();
  ChildRuns runs_;
};

TEST_F(SpawnTest, StreamsLinesInOrderThenTerminatedAndLeavesTheTable) {
  ASSERT_TRUE(execute(child_steps({})).ok()) << "a first run, which sets up what the system keeps";
  const std::size_t handles = open_handles();
  auto pid =
      spawn(child_steps({"out", "a\\r\\nb", "sleep", "100", "out", "c\\nd\\n", "exit", "4"}));
  ASSERT_TRUE(pid.ok()) << pid.message();
  const auto seen = messages(ended());
  EXPECT_EQ(seen, (std::vector<std::string>{
                      R"({"event":"Stdout","payload":"a\r\n"})",
                      R"({"event":"Stdout","payload":"bc\n"})",
                      R"({"event":"Stdout","payload":"d\n"})",
                      R"({"event":"Terminated","payload":{"code":4,"signal":null}})",
                  }));
  EXPECT_EQ(find(*pid), nullptr);
  EXPECT_TRUE(handles_back_to(handles));
}

TEST_F(SpawnTest, AnUndecodableLineIsAnErrorEventAndTheNextLinesFollow) {
  auto pid = spawn(child_steps({"out", "ok\\n\\xff\\nnext\\n"}));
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
  auto pid = spawn(child_steps({"echo"}));
  ASSERT_TRUE(pid.ok());
  auto child = find(*pid);
  ASSERT_NE(child, nullptr);
  std::mutex mutex;
  std::optional<base::Status> written;
  child->write_later("hello\n", [&](const base::Status& status) {
    std::lock_guard lock(mutex);
    written = status;
  });
  webview_->wait_for("hello");
  EXPECT_TRUE(take(*pid)->kill().ok());
  const auto seen = messages(ended());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), R"({"event":"Stdout","payload":"hello\n"})");
  EXPECT_EQ(seen.back(), std::string(R"({"event":"Terminated","payload":)") + kKilledPayload + "}");
  std::lock_guard lock(mutex);
  ASSERT_TRUE(written.has_value());
  EXPECT_TRUE(written->ok());
}

TEST_F(SpawnTest, WritingToAChildThatClosedItsInputFailsWithTheSystemsText) {
#ifdef _WIN32
  // Under wine a console program gets a console host that inherits its handles, standard input
  // among them, so the pipe keeps a reader after the child has closed its input and the write
  // succeeds. (A GUI-subsystem child, which gets no console host, does see the write fail with
  // this text, but the test program then does not exit under wine: not yet understood.)
  GTEST_SKIP() << "wine's console host keeps the child's input pipe open";
#endif
  auto pid = spawn(child_steps({"close-input", "out", "closed\\n", "wait"}));
  ASSERT_TRUE(pid.ok());
  webview_->wait_for("closed");
  std::mutex mutex;
  std::condition_variable done;
  std::optional<base::Status> written;
  find(*pid)->write_later("x", [&](const base::Status& status) {
    std::lock_guard lock(mutex);
    written = status;
    done.notify_all();
  });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, kPatience, [&] { return written.has_value(); }));
    EXPECT_EQ(written->message(), kBrokenPipeText);
  }
  (void)take(*pid)->kill();
  ended();
}

TEST_F(SpawnTest, AChildWhosePageIsGoneIsEndedAndCollected) {
  auto pid = spawn(child_steps({"out", "first\\n", "forever", "more\\n"}));
  ASSERT_TRUE(pid.ok());
  webview_->wait_for("first");
  webview_->go_away();
  // The forwarder ends the child; once it is collected its id no longer names a process.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (process_exists(*pid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_FALSE(process_exists(*pid)) << "the child was ended and collected";
  EXPECT_EQ(find(*pid), nullptr);
}

#ifndef _WIN32
TEST_F(SpawnTest, KillEndsWhatTheChildStartedToo) {
  auto pid =
      spawn({"/bin/sh", {"-c", std::string(kStartsAGrandchild) + "; wait"}, std::nullopt, {}});
  ASSERT_TRUE(pid.ok()) << pid.message();
  const auto seen = messages(webview_->wait_for("Stdout"));
  ASSERT_FALSE(seen.empty());
  const pid_t grandchild =
      printed_pid(base::Json::parse(seen.front())["payload"].get<std::string>());
  ASSERT_TRUE(take(*pid)->kill().ok());
  EXPECT_TRUE(eventually([&] { return !process_running(grandchild); }))
      << "the background command outlived the kill";
  EXPECT_EQ(messages(ended()).back(),
            R"({"event":"Terminated","payload":{"code":null,"signal":9}})");
}
#endif

TEST(ThreadSet, JoinsWhatEndsLetsGoOfWhatIsHeldAndThenRefusesNewThreads) {
  auto threads = std::make_shared<ThreadSet>();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  ASSERT_TRUE(threads->start("quick", [] {}).ok());
  ASSERT_TRUE(threads->start("held", [released] { released.wait(); }).ok());
  EXPECT_FALSE(threads->join_all(10ms)) << "a held thread is let go, not waited for without end";
  EXPECT_EQ(threads->start("late", [] {}).message(), std::string(kEnding));
  release.set_value();
}

// The runs of two web views, each with a silent child that would run for ever.
class EndingTest : public SpawnTest {
 protected:
  pid_t silent_child(const std::string& webview) {
    auto channel = bridge::Channel::page(7, webview_, std::make_shared<bridge::ChannelDataQueue>());
    auto pid = spawn_child(child_steps({"wait"}), {}, runs_, webview, std::move(channel));
    EXPECT_TRUE(pid.ok()) << pid.message();
    return pid.ok() ? *pid : 0;
  }
};

TEST_F(EndingTest, AWebViewAddressesAndEndsOnlyItsOwnChildren) {
  const pid_t mine = silent_child("main");
  const pid_t theirs = silent_child("other");
  EXPECT_EQ(runs_.table->find_for(theirs, "main"), nullptr) << "another web view's child";
  EXPECT_EQ(runs_.table->take_for(theirs, "main"), nullptr) << "nor can it take it";
  EXPECT_NE(runs_.table->find_for(mine, "main"), nullptr);
  runs_.table->end_started_by("main");
  EXPECT_TRUE(eventually([&] { return !process_exists(mine); })) << "the ended document's child";
  EXPECT_TRUE(process_exists(theirs)) << "the other web view's child runs on";
  EXPECT_NE(runs_.table->find_for(theirs, "other"), nullptr);
  EXPECT_TRUE(end_every_child(runs_, kPatience));
}

TEST_F(EndingTest, TheApplicationsEndEndsEveryChildJoinsItsThreadsAndRefusesNewOnes) {
  const pid_t spawned = silent_child("main");
  Answers answers;
  execute_child(child_steps({"wait"}), {}, std::make_shared<ExecuteSlots>(), runs_, "main",
                answers.collector());
  // The execute run's child is in the table once it has started.
  ASSERT_TRUE(eventually([&] { return runs_.table->size() == 2; }));
  const pid_t executed = runs_.table->all().front()->pid() == spawned
                             ? runs_.table->all().back()->pid()
                             : runs_.table->all().front()->pid();
  EXPECT_TRUE(end_every_child(runs_, kPatience)) << "a thread was still running";
  // Under wine a collected process may still be found by its id for a moment.
  EXPECT_TRUE(eventually([&] { return !process_exists(spawned); })) << "ended and collected";
  EXPECT_TRUE(eventually([&] { return !process_exists(executed); }));
  EXPECT_EQ(answers.wait_for(1).size(), 1u) << "the execute call was answered";
  EXPECT_EQ(spawn(child_steps({"wait"})).message(), std::string(kEnding));
}

}  // namespace
}  // namespace shell::process
