// Feeds JSON text to the readers of window command values: sizes, positions, size limits,
// cursor icons, resize directions, attention requests and progress states. Every read ends
// in a value or an error text; a physical size read back after conversion keeps its numbers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/json.h"
#include "commands/values/geometry.h"
#include "commands/window/window_values.h"

namespace {

void check_size(const base::Json& value) {
  auto size = commands::read_size_value(value);
  if (!size.ok()) {
    if (size.message().empty()) std::abort();
    return;
  }
  if (size->unit != commands::PixelUnit::Physical) return;
  const auto physical = commands::physical(*size, 3.0);
  if (physical.width != size->width || physical.height != size->height) std::abort();
}

template <class Read>
void check_message(Read read, const base::Json& value) {
  auto result = read(value);
  if (!result.ok() && result.message().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto json = base::parse_json(text);
  if (!json.ok()) return 0;
  check_size(*json);
  check_message(&commands::read_position_value, *json);
  check_message(&commands::read_size_limits, *json);
  check_message(&commands::read_cursor_icon, *json);
  check_message(&commands::read_resize_direction, *json);
  check_message(&commands::read_attention_request, *json);
  check_message(&commands::read_progress_state, *json);
  return 0;
}
