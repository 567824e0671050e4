/*
 * Runs a function on a POSIX thread with a chosen name and stack size. spawn packs the name and
 * body into a heap object that passes to the new thread, which names itself, runs the body and
 * frees the object. A Thread that still holds a handle joins it on destruction or when assigned
 * over, so both can block until the body returns. An exception leaving the body, or a failed join,
 * is fatal.
 */
#include "base/thread.h"

#include <memory>
#include <system_error>
#include <utility>

#include "base/fatal.h"

namespace base {
namespace {

// Linux keeps 16 bytes per thread name, the terminating NUL included.
constexpr size_t kOsNameCapacity = 16;

// The longest prefix of `name` that fits the system's limit without splitting a UTF-8 sequence.
std::string os_thread_name(std::string_view name) {
  if (name.size() < kOsNameCapacity) return std::string(name);
  // The byte at end is the first one cut off. With 14 ASCII bytes and then a two-byte character,
  // end moves from 15 to 14, dropping that character whole.
  size_t end = kOsNameCapacity - 1;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return std::string(name.substr(0, end));
}

std::string os_error_text(int error) {
  return std::generic_category().message(error);
}

struct Start {
  std::string name;
  std::function<void()> body;
};

void* thread_main(void* argument) {
  std::unique_ptr<Start> start(static_cast<Start*>(argument));
  set_current_thread_name(start->name);
  try {
    start->body();
  } catch (...) {
    fatal("uncaught exception on thread \"" + start->name + "\"");
  }
  return nullptr;
}

// Creates the thread with the attributes; returns the pthread error number.
int create_thread(pthread_t& handle, size_t stack_size, std::unique_ptr<Start>& start) {
  pthread_attr_t attributes;
  if (int error = pthread_attr_init(&attributes); error != 0) return error;
  int error = stack_size == 0 ? 0 : pthread_attr_setstacksize(&attributes, stack_size);
  if (error == 0) error = pthread_create(&handle, &attributes, thread_main, start.get());
  // The thread may already have freed the object, so this gives up the pointer without touching
  // what it points to. After a failure the caller's start still owns it.
  if (error == 0) static_cast<void>(start.release());  // the new thread owns it now
  pthread_attr_destroy(&attributes);
  return error;
}

}  // namespace

Result<Thread> Thread::spawn(std::string name, size_t stack_size, std::function<void()> body) {
  auto start = std::make_unique<Start>(Start{name, std::move(body)});
  pthread_t handle;
  if (int error = create_thread(handle, stack_size, start); error != 0) {
    return fail(os_error_text(error));
  }
  return Thread(std::move(name), handle);
}

Thread::Thread(Thread&& other) noexcept
    : name_(std::move(other.name_)), handle_(std::exchange(other.handle_, std::nullopt)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    join();
    name_ = std::move(other.name_);
    handle_ = std::exchange(other.handle_, std::nullopt);
  }
  return *this;
}

Thread::~Thread() {
  join();
}

void Thread::join() {
  if (!handle_) return;
  if (int error = pthread_join(*handle_, nullptr); error != 0) {
    fatal("unable to join thread \"" + name_ + "\": " + os_error_text(error));
  }
  // Clearing the handle makes later calls, the destructor's included, return at once.
  handle_.reset();
}

void set_current_thread_name(std::string_view name) {
  pthread_setname_np(pthread_self(), os_thread_name(name).c_str());
}

std::string current_thread_name() {
  char name[kOsNameCapacity] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return {};
  return name;
}

}  // namespace base
