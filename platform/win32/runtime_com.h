#pragma once
// The little COM this program needs around the web view runtime: a counted reference, asking
// an object for another interface, taking the runtime's texts, and a base for the objects we
// implement (completion and event handlers, the environment options).

#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>
#include <utility>

#include "base/windows_text.h"
#include "platform/win32/webview_runtime_api.h"

namespace platform::win32 {

inline constexpr GUID kUnknownIid = runtime::iid("00000000-0000-0000-c000-000000000046");

// Holds one reference to a COM object and gives it back when it goes.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  ComRef(std::nullptr_t) {}  // NOLINT: implicit, as for a pointer
  // Takes over a reference the caller owns.
  static ComRef adopt(T* object) {
    ComRef ref;
    ref.object_ = object;
    return ref;
  }
  // Adds a reference of its own.
  static ComRef share(T* object) {
    if (object) object->AddRef();
    return adopt(object);
  }
  ComRef(const ComRef& other) : object_(other.object_) {
    if (object_) object_->AddRef();
  }
  ComRef(ComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComRef& operator=(ComRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ComRef() {
    if (object_) object_->Release();
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Where a function that hands out a reference writes it; the old one is released first.
  T** put() {
    *this = nullptr;
    return &object_;
  }

 private:
  T* object_ = nullptr;
};

// `object` as interface I, or null when it does not have it.
template <class I, class From>
ComRef<I> query(From* object) {
  ComRef<I> result;
  if (object) object->QueryInterface(I::kIid, reinterpret_cast<void**>(result.put()));
  return result;
}

// A text the runtime handed out (freed here), as UTF-8; empty when there is none.
inline std::string take_text(LPWSTR text) {
  if (!text) return {};
  std::string utf8 = base::utf8_text(text);
  CoTaskMemFree(text);
  return utf8;
}

// A text for the runtime to own and free: a copy of `utf8` on the COM heap.
inline LPWSTR give_text(const std::string& utf8) {
  const std::wstring wide = base::wide_text(utf8);
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(wchar_t)));
  if (copy) std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, copy);
  return copy;
}

// The interfaces have no virtual destructor: an object is freed by its own last Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// An object implementing `Top` (and each interface it derives from, listed in `Bases`, which
// share its pointer), counted, freed when the last reference goes. Made with one reference.
template <class Top, class... Bases>
class ComObject : public Top {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (IsEqualGUID(id, kUnknownIid) || IsEqualGUID(id, Top::kIid) ||
        (IsEqualGUID(id, Bases::kIid) || ...)) {
      *out = static_cast<Top*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() = default;

 private:
  std::atomic<ULONG> references_{1};
};

// A completion or event handler of interface `Handler` whose Invoke calls `function` with
// the same arguments.
template <class Handler, class Function, class... Arguments>
class Callback final : public ComObject<Handler> {
 public:
  explicit Callback(Function function) : function_(std::move(function)) {}
  HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override {
    return function_(arguments...);
  }

 private:
  Function function_;
};

// The handler made for an interface whose Invoke takes `Method`'s arguments.
template <class Handler, class Function, class Method>
struct CallbackFor;
template <class Handler, class Function, class Class, class... Arguments>
struct CallbackFor<Handler, Function, HRESULT (Class::*)(Arguments...)> {
  using type = Callback<Handler, Function, Arguments...>;
};

// A new handler of interface `Handler` that calls `function`.
template <class Handler, class Function>
ComRef<Handler> make_callback(Function function) {
  using Made = typename CallbackFor<Handler, Function, decltype(&Handler::Invoke)>::type;
  return ComRef<Handler>::adopt(new Made(std::move(function)));
}

#pragma GCC diagnostic pop

}  // namespace platform::win32
