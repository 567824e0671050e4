#pragma once
// The open windows and their web views by label, as commands find them. The application
// keeps it: a window is added when it is created and removed when its destruction is
// reported, a web view likewise, so every pointer in it is alive. Used on the loop thread
// only, like the windows themselves; it takes no lock.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "webhost/window_system.h"

namespace webhost {

class WindowRegistry {
 public:
  void add_window(Window& window);
  // Adds a web view inside the window labelled `window_label`, which must be registered.
  // `with_window`: the window was made together with this web view, its only one.
  void add_webview(const std::string& window_label, Webview& webview, bool with_window = true);
  // The web view now lives in the window `window_label`.
  void move_webview(std::string_view label, const std::string& window_label);
  // Forgets the window and every web view it holds.
  void remove_window(std::string_view label);
  void remove_webview(std::string_view label);
  // Forgets `webview`, which is ending, unless its label already names a newer web view (one
  // closed by label leaves the table before it ends, and its label may be taken again).
  // Answers whether the label is now free of any web view, so that what the application
  // keeps under the label belongs to the ended one.
  bool remove_ended_webview(const Webview& webview);

  Window* find_window(std::string_view label) const;
  Webview* find_webview(std::string_view label) const;
  // The label of the window that holds a web view, or null.
  const std::string* window_of(std::string_view webview_label) const;
  // The window that holds a web view, or null.
  Window* window_holding(std::string_view webview_label) const;
  // Whether the web view was made together with its window (false for an unknown label).
  bool made_with_window(std::string_view webview_label) const;

  // Labels in text order.
  std::vector<std::string> window_labels() const;
  std::vector<std::string> webview_labels() const;
  std::vector<std::string> webview_labels_of(std::string_view window_label) const;

 private:
  struct WebviewEntry {
    Webview* webview;
    std::string window_label;
    bool with_window;
  };
  std::map<std::string, Window*, std::less<>> windows_;
  std::map<std::string, WebviewEntry, std::less<>> webviews_;
};

}  // namespace webhost
