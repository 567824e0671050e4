/*
 * Keeps two tables by label, one of windows and one of web views, and answers lookups from them. A
 * web view's entry names its window by label rather than by pointer, so finding the window that
 * holds it takes a second lookup. The tables own neither kind of object.
 */
#include "webhost/window_registry.h"

#include <iterator>

namespace webhost {

void WindowRegistry::add_window(Window& window) {
  // A label already present has its pointer replaced.
  windows_[window.label()] = &window;
}

void WindowRegistry::add_webview(const std::string& window_label, Webview& webview,
                                 bool with_window) {
  webviews_[webview.label()] = {&webview, window_label, with_window};
}

void WindowRegistry::move_webview(std::string_view label, const std::string& window_label) {
  if (auto found = webviews_.find(label); found != webviews_.end()) {
    found->second.window_label = window_label;
  }
}

bool WindowRegistry::made_with_window(std::string_view webview_label) const {
  auto found = webviews_.find(webview_label);
  return found != webviews_.end() && found->second.with_window;
}

void WindowRegistry::remove_window(std::string_view label) {
  // The label is read again after this erase, so it must not be a view of the erased entry's key.
  if (auto found = windows_.find(label); found != windows_.end()) windows_.erase(found);
  std::erase_if(webviews_, [&](const auto& entry) { return entry.second.window_label == label; });
}

void WindowRegistry::remove_webview(std::string_view label) {
  if (auto found = webviews_.find(label); found != webviews_.end()) webviews_.erase(found);
}

bool WindowRegistry::remove_ended_webview(const Webview& webview) {
  auto found = webviews_.find(webview.label());
  // A web view closed by label has already left the table, so a missing entry means that the label
  // is free.
  if (found == webviews_.end()) return true;
  // The same label with another address is a newer web view: its entry stays, and the caller must
  // keep what is stored under the label.
  if (found->second.webview != &webview) return false;
  webviews_.erase(found);
  return true;
}

Window* WindowRegistry::find_window(std::string_view label) const {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second;
}

Webview* WindowRegistry::find_webview(std::string_view label) const {
  auto found = webviews_.find(label);
  return found == webviews_.end() ? nullptr : found->second.webview;
}

const std::string* WindowRegistry::window_of(std::string_view webview_label) const {
  auto found = webviews_.find(webview_label);
  // Points into the entry: move_webview changes the text behind it, and removing the web view
  // leaves it dangling.
  return found == webviews_.end() ? nullptr : &found->second.window_label;
}

Window* WindowRegistry::window_holding(std::string_view webview_label) const {
  const std::string* window_label = window_of(webview_label);
  return window_label ? find_window(*window_label) : nullptr;
}

std::vector<std::string> WindowRegistry::window_labels() const {
  std::vector<std::string> labels;
  for (const auto& [label, window] : windows_) labels.push_back(label);
  return labels;
}

std::vector<std::string> WindowRegistry::webview_labels() const {
  std::vector<std::string> labels;
  for (const auto& [label, entry] : webviews_) labels.push_back(label);
  return labels;
}

std::vector<std::string> WindowRegistry::webview_labels_of(std::string_view window_label) const {
  std::vector<std::string> labels;
  for (const auto& [label, entry] : webviews_) {
    if (entry.window_label == window_label) labels.push_back(label);
  }
  return labels;
}

}  // namespace webhost
