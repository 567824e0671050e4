// Feeds bytes as JSON text to the window settings reader. Text that reads cleanly holds
// no repeated key, so its parsed value must read to the same record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "webhost/window_settings_reader.h"
#include "base/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto from_text = webhost::read_window_settings(text);
  if (from_text.ok()) {
    auto parsed = base::parse_json(text);
    if (!parsed.ok()) std::abort();
    auto from_value = webhost::read_window_settings(*parsed);
    if (!from_value.ok() || !(*from_value == *from_text)) std::abort();
  }
  // The same bytes as a text value, which need not be valid UTF-8, in error texts.
  (void)webhost::read_window_settings(base::Json{{"width", std::string(text)}});
  return 0;
}
