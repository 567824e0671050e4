// Starting children through the Windows launcher, checked against what the child itself saw:
// its arguments as the C runtime split its command line, its input, its exit code, and how
// it is ended.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/process/launch.h"
#include "shell/process/pipe_reading.h"
#include "tests/shell/test_child.h"

namespace shell::process {
namespace {

using namespace std::chrono_literals;
using shell::process::test_support::split_at_nul;
using test_support::child_steps;
constexpr auto kPatience = 60s;

// Arguments the command line must carry through unchanged.
const std::vector<std::string> kAwkwardArguments = {
    "plain",
    "two words",
    "",
    "tab\there",
    "say \"hi\"",
    "\"",
    "a\\\\\"b",
    "\\\"",
    "C:\\dir\\",
    "C:\\Program Files\\",
    "trailing\\\\",
    "\\\\server\\share",
    "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
    "^&|<>%PATH%",
    "",
};

struct Finished {
  std::string out;
  std::string err;
  ExitStatus status;
};

// Writes `input` to the started child, closes its input, reads both outputs to their ends and
// collects it.
Finished finish(StartedChild child, std::string_view input = {}) {
  Finished done;
  EXPECT_TRUE(write_all(child.stdin_pipe.get(), input).ok());
  child.stdin_pipe.reset();
  const pid_t pid = child.pid;
  EXPECT_TRUE(collect_output(pid, child.stdout_pipe.get(), child.stderr_pipe.get(), done.out,
                             done.err, [pid] { (void)terminate(pid); })
                  .ok());
  EXPECT_TRUE(wait_for_exit(pid).ok());
  done.status = reap(pid);
  return done;
}

std::vector<std::string> with_steps(std::vector<std::string> steps,
                                    const std::vector<std::string>& args) {
  steps.insert(steps.end(), args.begin(), args.end());
  return steps;
}

TEST(ChildRoundTrip, TheChildSeesExactlyTheArgumentsGiven) {
  auto child = start_child(child_steps(with_steps({"args"}, kAwkwardArguments)));
  ASSERT_TRUE(child.ok()) << child.message();
  const Finished done = finish(std::move(child).value());
  EXPECT_EQ(split_at_nul(done.out), kAwkwardArguments);
  EXPECT_EQ(done.err, "");
  EXPECT_EQ(done.status, (ExitStatus{0, std::nullopt}));
}

TEST(ChildRoundTrip, InputComesBackByteForByteWithTheExitCode) {
  const std::string input("one\r\ntwo\n\xFF\x00three\x1A", 15);
  auto child = start_child(child_steps({"echo", "err", "done", "exit", "42"}));
  ASSERT_TRUE(child.ok()) << child.message();
  const Finished done = finish(std::move(child).value(), input);
  EXPECT_EQ(done.out, input) << "no text-mode translation on either side";
  EXPECT_EQ(done.err, "done");
  EXPECT_EQ(done.status, (ExitStatus{42, std::nullopt}));
}

TEST(ChildRoundTrip, TerminateEndsAWaitingChildWithCodeOneAndAnEndedOneIsNoFailure) {
  auto waiting = start_child(child_steps({"wait"}));
  ASSERT_TRUE(waiting.ok()) << waiting.message();
  EXPECT_TRUE(terminate(waiting->pid).ok());
  EXPECT_EQ(finish(std::move(waiting).value()).status, (ExitStatus{1, std::nullopt}));

  auto ended = start_child(child_steps({"exit", "3"}));
  ASSERT_TRUE(ended.ok()) << ended.message();
  ASSERT_TRUE(wait_for_exit(ended->pid).ok());
  EXPECT_TRUE(terminate(ended->pid).ok()) << "ended but not collected";
  EXPECT_EQ(finish(std::move(ended).value()).status, (ExitStatus{3, std::nullopt}))
      << "the exit code is the child's own";
  EXPECT_TRUE(terminate(ended->pid).ok()) << "collected: the id is no longer ours";
}

// Children that never end are started while others start and are read to their ends: none
// may hold another child's pipe end, or that child's output would never end. Should one leak,
// the waiting children are ended after a while, so the test fails instead of hanging.
TEST(ChildRoundTrip, ConcurrentStartsLeakNoPipeEndIntoAnotherChild) {
  std::mutex mutex;
  std::vector<StartedChild> waiting;
  std::thread starter([&] {
    for (int i = 0; i < 6; ++i) {
      auto child = start_child(child_steps({"wait"}));
      ASSERT_TRUE(child.ok()) << child.message();
      std::lock_guard lock(mutex);
      waiting.push_back(std::move(child).value());
    }
  });
  bool watching = true;
  std::thread watchdog([&] {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      {
        std::lock_guard lock(mutex);
        if (!watching) return;
      }
      std::this_thread::sleep_for(50ms);
    }
    std::lock_guard lock(mutex);
    for (const auto& child : waiting) (void)terminate(child.pid);
  });
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 6; ++i) {
    auto child = start_child(child_steps({"out", "x"}));
    ASSERT_TRUE(child.ok()) << child.message();
    EXPECT_EQ(finish(std::move(child).value()).out, "x");
  }
  starter.join();
  const auto took = std::chrono::steady_clock::now() - start;
  {
    std::lock_guard lock(mutex);
    watching = false;
  }
  watchdog.join();
  EXPECT_LT(took, kPatience) << "a quick child's output was held open by a waiting child";
  for (auto& child : waiting) {
    EXPECT_TRUE(terminate(child.pid).ok());
    EXPECT_EQ(finish(std::move(child)).status, (ExitStatus{1, std::nullopt}));
  }
}

// The wording is the system's (wine's differs from Windows'); the form is ours.
TEST(ChildRoundTrip, SystemErrorTextsAreOneLineOfTheSystemsMessageAndTheCode) {
  for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_NO_DATA}) {
    const std::string text = system_error_text(static_cast<int>(code));
    const std::string tail = " (os error " + std::to_string(code) + ")";
    ASSERT_GT(text.size(), tail.size() + 1) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text[text.size() - tail.size() - 1], ' ') << text;
  }
  EXPECT_EQ(system_error_text(0x7FFFFFFF), "Unknown error (os error 2147483647)");
}

}  // namespace
}  // namespace shell::process
