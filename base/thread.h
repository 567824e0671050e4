#pragma once
// Threads with a name and a chosen stack size, which std::thread cannot set.

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace base {

class Thread {
 public:
  // Starts `body` on a new thread named `name` with a stack of `stack_size` bytes (0: the
  // system default). On failure the error text is the operating system's description.
  static Result<Thread> spawn(std::string name, size_t stack_size, std::function<void()> body);

  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  // Joins the thread if it was not joined yet.
  ~Thread();

  // Waits for the body to return. Calling it again does nothing.
  void join();

  // The full name given at spawn; the operating system sees at most its first 15 bytes.
  const std::string& name() const { return name_; }

 private:
  Thread(std::string name, pthread_t handle) : name_(std::move(name)), handle_(handle) {}

  std::string name_;
  std::optional<pthread_t> handle_;  // empty once joined or moved from
};

// Spawns a thread that computes a value, joins it and returns the value.
template <class T>
Result<T> run_on_thread(const std::string& name, size_t stack_size, std::function<T()> body) {
  std::optional<T> value;
  auto thread = Thread::spawn(name, stack_size, [&] { value.emplace(body()); });
  if (!thread) return thread.error();
  thread->join();
  return std::move(*value);
}

// Names the calling thread (truncated to the system's 15-byte limit at a character boundary).
void set_current_thread_name(std::string_view name);

// The calling thread's name as the operating system holds it.
std::string current_thread_name();

}  // namespace base
