// Feeds bytes to the event target reader as JSON text, and to the event name rule as a name.
// A target read must read back the same from its JSON form. A name the rule accepts must be
// well-formed UTF-8 with no ASCII character outside letters, digits and "-/:_", since it is
// written into page scripts between apostrophes without escaping.

#include <unicode/ustring.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/json.h"
#include "bridge/events.h"

namespace {

void check_target(const base::Json& json) {
  auto target = bridge::read_event_target(json);
  if (!target.ok()) return;
  auto again = bridge::read_event_target(bridge::event_target_json(*target));
  if (!again.ok() || !(*again == *target)) std::abort();
}

bool is_safe_ascii(unsigned char c) {
  if (c >= 0x80) return true;
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         std::string_view("-/:_").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_well_formed_utf8(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
  return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

void check_name(std::string_view name) {
  if (!bridge::is_valid_event_name(name)) {
    if (bridge::check_event_name(name).ok()) std::abort();
    return;
  }
  for (unsigned char c : name) {
    if (!is_safe_ascii(c)) std::abort();
  }
  if (!is_well_formed_utf8(name)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto json = base::parse_json(text); json.ok()) check_target(*json);
  check_name(text);
  // Labels are page text of any kind; the scripts must still come out.
  const bridge::EventTarget labelled{bridge::EventTargetKind::Window, std::string(text)};
  if (bridge::listen_script("e", labelled, 0, 0).empty()) std::abort();
  return 0;
}
