// Parses bytes as JSON text under each rule for repeated keys, with a depth limit taken
// from the first byte, and checks the rules against each other and against the library's
// own parser:
//   - a syntax or depth error is the same under every rule, except that refusing a repeated
//     key may stop the parse before it;
//   - the value kept whole, collapsed as a browser would, is the last-value-wins value;
//   - a text read under refusal has no repeats, so every rule reads it alike;
//   - the last-value-wins value is what the library's parser reads, whenever the text is
//     within the depth limit, and it writes and reads back unchanged.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/json.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "violated: %s\n", what);
    std::abort();
  }
}

bool is_depth_error(const base::Result<base::Json>& parsed) {
  return !parsed && parsed.message().starts_with("JSON nested deeper than ");
}

bool is_repeat_error(const base::Result<base::Json>& parsed) {
  return !parsed && parsed.message().starts_with("duplicate key `");
}

// A value read with every member kept, as a browser reads it: the later value of a repeated
// key replaces the earlier one in its place. Quadratic, which is fine for fuzz inputs.
base::Json collapse(const base::Json& kept) {
  if (kept.is_array()) {
    base::Json items = base::Json::array();
    for (const auto& item : kept) items.push_back(collapse(item));
    return items;
  }
  if (!kept.is_object()) return kept;
  base::Json members = base::Json::object();
  for (auto member = kept.begin(); member != kept.end(); ++member) {
    members[member.key()] = collapse(member.value());
  }
  return members;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int max_depth = data[0] % 40;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  using enum base::DuplicateKeys;
  const auto last = base::parse_json(text, {max_depth, LastWins});
  const auto refused = base::parse_json(text, {max_depth, Refuse});
  const auto kept = base::parse_json(text, {max_depth, KeepAll});

  check(last.ok() == kept.ok(), "keeping repeats fails exactly when last-wins fails");
  if (!last) check(last.message() == kept.message(), "both rules fail alike");
  if (!refused && !is_repeat_error(refused)) {
    check(!last && refused.message() == last.message(), "refusal fails alike but for repeats");
  }
  if (refused) check(last && *refused == *last && *kept == *last, "a text without repeats");
  if (last) check(collapse(*kept) == *last, "last-wins is the collapsed value kept whole");

  const auto library = base::Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (library.is_discarded()) check(!last, "malformed text is refused");
  if (!last && !is_depth_error(last)) check(library.is_discarded(), "a syntax error is real");
  if (last && !library.is_discarded()) check(*last == library, "the library reads the same");
  if (last) {
    const auto again = base::parse_json(last->dump(), {max_depth, LastWins});
    check(again && *again == *last, "the value writes and reads back");
  }
  return 0;
}
