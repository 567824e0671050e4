#include "commands/values/target.h"

namespace commands {

namespace {

bool names_own(const std::optional<std::string>& label) {
  return !label || label->empty();
}

}  // namespace

std::string target_window_label(const Call& call, const std::optional<std::string>& label) {
  if (!names_own(label)) return *label;
  return call.webview() ? call.webview()->window_label() : std::string();
}

std::string target_webview_label(const Call& call, const std::optional<std::string>& label) {
  if (!names_own(label)) return *label;
  return call.webview() ? call.webview()->label() : std::string();
}

base::Result<webhost::Window*> target_window(const Call& call,
                                             const std::optional<std::string>& label) {
  webhost::Window* window = call.services().windows.find_window(target_window_label(call, label));
  if (window == nullptr) return base::fail(std::string(kWindowNotFound));
  return window;
}

base::Result<webhost::Webview*> target_webview(const Call& call,
                                               const std::optional<std::string>& label) {
  webhost::Webview* webview =
      call.services().windows.find_webview(target_webview_label(call, label));
  if (webview == nullptr) return base::fail(std::string(kWebviewNotFound));
  return webview;
}

}  // namespace commands
