#pragma once
// The one owner of a native reference: a GObject (a widget, a web view, a request, a file) or
// a reference-counted WebKit value. The reference is dropped when the pointer is reset or
// destroyed; copying the pointer takes a reference of its own.
//
// GTK and WebKit objects are only touched on the loop thread, and a plain GObjectPtr drops its
// reference where it is destroyed: it lives on the loop thread (or holds an object that any
// thread may release, such as a GFile). A holder that may be let go on another thread (the
// reply to a page, a scheme request a task answers) uses LoopGObjectPtr, which drops its
// reference at once on the loop thread and otherwise posts the release to the loop.

#include <glib-object.h>

#include <utility>

#include "platform/gtk/main_loop.h"

namespace platform::gtk {

// How a reference of T is taken and dropped: GObjects by default; a reference-counted boxed
// type specializes it beside its users.
template <class T>
struct References {
  static void add(T* object) { g_object_ref(object); }
  static void drop(T* object) { g_object_unref(object); }
};

// Where a GObjectPtr drops its reference.
enum class ReleaseOn {
  kHolderThread,  // wherever the pointer is reset or destroyed
  kLoopThread,    // on the loop thread, posted there from any other thread
};

template <class T, ReleaseOn kRelease = ReleaseOn::kHolderThread>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a reference the caller owns (one a constructor or getter returned as full).
  static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
  // Adds a reference of its own.
  static GObjectPtr add_ref(T* object) {
    if (object != nullptr) References<T>::add(object);
    return GObjectPtr(object);
  }
  // Owns a newly made object: takes its floating reference, or adds one when it has none
  // (a toplevel window is owned by GTK from the start).
  static GObjectPtr ref_sink(T* object) {
    if (object != nullptr) g_object_ref_sink(object);
    return GObjectPtr(object);
  }

  GObjectPtr(const GObjectPtr& other) : object_(other.object_) {
    if (object_ != nullptr) References<T>::add(object_);
  }
  GObjectPtr& operator=(const GObjectPtr& other) {
    if (this != &other) *this = GObjectPtr(other);
    return *this;
  }
  GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  // Takes over the reference of a pointer that releases elsewhere.
  template <ReleaseOn kOther>
  explicit GObjectPtr(GObjectPtr<T, kOther>&& other) noexcept : object_(other.release()) {}
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~GObjectPtr() { reset(); }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset() {
    if (T* object = std::exchange(object_, nullptr)) drop(object);
  }
  // Gives the reference back to the caller.
  T* release() { return std::exchange(object_, nullptr); }

 private:
  explicit GObjectPtr(T* object) : object_(object) {}

  static void drop(T* object) {
    if constexpr (kRelease == ReleaseOn::kLoopThread) {
      if (!g_main_context_is_owner(g_main_context_default())) {
        post_to_main_loop([object] { References<T>::drop(object); });
        return;
      }
    }
    References<T>::drop(object);
  }

  T* object_ = nullptr;
};

// A reference that may be let go on any thread and is dropped on the loop thread.
template <class T>
using LoopGObjectPtr = GObjectPtr<T, ReleaseOn::kLoopThread>;

}  // namespace platform::gtk
