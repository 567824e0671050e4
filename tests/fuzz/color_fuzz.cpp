// Feeds bytes to the colour reader, as JSON text and as a hex text. Every colour read
// must read back the same from its eight-digit hex spelling.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/json.h"
#include "webhost/color.h"

namespace {

void check_round_trip(const base::Result<webhost::Color>& color) {
  if (!color.ok()) return;
  char hex[10];
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", color->red, color->green, color->blue,
                color->alpha);
  auto again = webhost::read_color(base::Json(hex));
  if (!again.ok() || !(*again == *color)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto json = base::parse_json(text); json.ok()) check_round_trip(webhost::read_color(*json));
  check_round_trip(webhost::read_color(base::Json(std::string(text))));
  return 0;
}
