#pragma once
// A web view as commands, channels and events reach it: its labels and script
// evaluation from any thread. The application implements it over the platform's web view.

#include <functional>
#include <string>

#include "base/result.h"

namespace bridge {

class WebviewHandle {
 public:
  virtual ~WebviewHandle() = default;
  virtual const std::string& label() const = 0;
  // The window that holds the web view now (a web view can move to another window).
  virtual std::string window_label() const = 0;
  // Evaluates a script in the web view's current document; safe from any thread (the
  // script runs on the main thread). Fails when the web view no longer exists.
  virtual base::Status evaluate_script(std::string script) = 0;
  // Calls `done`, from any thread, once every script this handle was asked to evaluate
  // before the call has been handed to the web view. A sender that makes scripts faster than
  // the loop takes them waits for it instead of piling scripts up. `done` may never run
  // when the loop has stopped. By default scripts are taken at once. (`done` is taken by value
  // for the handles that keep it until then.)
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  virtual void after_pending_scripts(std::function<void()> done) { done(); }
};

}  // namespace bridge
