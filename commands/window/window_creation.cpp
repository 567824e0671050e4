/*
 * Checks a new label against the registry and passes creation options to the settings reader. Both
 * checks look for a duplicate first and for bad characters last, so a taken label is reported as
 * taken. They only read the registry and reserve nothing: a label that passed counts as taken only
 * once its window or web view is registered.
 */
#include "commands/window/window_creation.h"

#include <string>

#include "bridge/events.h"
#include "webhost/window_settings_reader.h"

namespace commands {

namespace {

// Labels share the character rule of event names.
bool valid_label_characters(std::string_view label) {
  return bridge::is_valid_event_name(label);
}

}  // namespace

base::Error window_exists(std::string_view label) {
  return base::fail("a window with label `" + std::string(label) + "` already exists");
}

base::Error webview_exists(std::string_view label) {
  return base::fail("a webview with label `" + std::string(label) + "` already exists");
}

base::Status check_new_window_label(const webhost::WindowRegistry& windows,
                                    std::string_view label) {
  if (windows.find_window(label) != nullptr) return window_exists(label);
  if (!valid_label_characters(label)) return base::fail(std::string(kInvalidLabel));
  return {};
}

base::Status check_new_webview_label(const webhost::WindowRegistry& windows,
                                     std::string_view label) {
  // A label held by both a window and a web view gets the window's message.
  if (windows.find_window(label) != nullptr) return window_exists(label);
  if (windows.find_webview(label) != nullptr) return webview_exists(label);
  if (!valid_label_characters(label)) return base::fail(std::string(kInvalidLabel));
  return {};
}

base::Result<webhost::WindowAttributes> read_window_options(const base::Json& value) {
  return webhost::read_window_settings(value);
}

}  // namespace commands
