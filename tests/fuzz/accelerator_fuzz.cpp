// Feeds text to the accelerator reader. An accelerator read must read back the same from
// its label's spelling with the modifiers it has, and a refusal must be one of the reader's
// texts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "webhost/accelerator.h"

namespace {

// The accelerator spelled with modifier names and the key's code, which always reads back.
std::string spelled(const webhost::Accelerator& accelerator) {
  std::string text;
  if (accelerator.control) text += "Ctrl+";
  if (accelerator.shift) text += "Shift+";
  if (accelerator.alt) text += "Alt+";
  if (accelerator.meta) text += "Super+";
  return text + accelerator.code;
}

bool known_refusal(std::string_view text, const std::string& message) {
  return message == std::string(webhost::kEmptyTokenText) + std::string(text) ||
         message == webhost::invalid_accelerator_format(text) ||
         message.starts_with("menu error: \"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = webhost::parse_accelerator(text);
  if (!parsed.ok()) {
    if (!known_refusal(text, parsed.message())) std::abort();
    return 0;
  }
  auto again = webhost::parse_accelerator(spelled(*parsed));
  if (!again.ok() || !(*again == *parsed)) std::abort();
  if (webhost::accelerator_label(*parsed).empty()) std::abort();
  return 0;
}
