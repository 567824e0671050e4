#pragma once
// A web view as commands, channels and events reach it: its labels and script
// evaluation from any thread. The application implements it over the platform's web view.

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
};

}  // namespace bridge
