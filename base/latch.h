#pragma once
// A single-use count-down latch with the interface of std::latch, built on a mutex and a
// condition variable. The C++ library of the Windows cross build (libstdc++ 12 on mingw-w64)
// implements std::latch with an atomic wait that can miss its wake-up and wait forever, so the
// program uses this one everywhere.

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace base {

class Latch {
 public:
  explicit Latch(std::ptrdiff_t count) : count_(count) {}
  Latch(const Latch&) = delete;
  Latch& operator=(const Latch&) = delete;

  void count_down(std::ptrdiff_t n = 1) {
    std::lock_guard lock(mutex_);
    count_ -= n;
    if (count_ <= 0) zero_.notify_all();
  }

  void wait() const {
    std::unique_lock lock(mutex_);
    zero_.wait(lock, [&] { return count_ <= 0; });
  }

  void arrive_and_wait(std::ptrdiff_t n = 1) {
    count_down(n);
    wait();
  }

  bool try_wait() const {
    std::lock_guard lock(mutex_);
    return count_ <= 0;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable zero_;
  std::ptrdiff_t count_;  // guarded by mutex_
};

}  // namespace base
