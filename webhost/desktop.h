#pragma once
// The desktop around one window, as its window system sees it: the displays and the mouse
// cursor. Each backend answers these from its own toolkit in a unit of its own; its windows
// hand it out, and the shared window base answers the window's desktop queries from it.

#include <optional>
#include <vector>

#include "webhost/webview.h"
#include "webhost/window_state.h"

namespace webhost {

class Desktop {
 public:
  virtual ~Desktop() = default;
  // The displays in the order the system lists them.
  virtual std::vector<Monitor> monitors() const = 0;
  // The display the window is on; empty when the system names none.
  virtual std::optional<Monitor> current_monitor() const = 0;
  // The primary display; empty when there is none.
  virtual std::optional<Monitor> primary_monitor() const = 0;
  virtual PhysicalPoint cursor_position() const = 0;
};

}  // namespace webhost
