#pragma once
// The project's JSON value: nlohmann's ordered variant, so object members keep the
// order in which they were written, and the one parser every reader of JSON text uses.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/result.h"

namespace base {

using Json = nlohmann::ordered_json;

// What an object that names a key more than once reads as.
enum class DuplicateKeys {
  // The later value replaces the earlier one, which keeps its place: what a browser does.
  LastWins,
  // The parse fails with "duplicate key `KEY`" at the first key written a second time.
  Refuse,
  // Every member is kept in the order written, repeats included (find() and [] see the
  // first). Only for a reader that judges repeats itself and lets no such value escape.
  KeepAll,
};

// Objects and arrays nested deeper than this are refused by default: writing and comparing
// values recurse once per level, so text from a page could otherwise exhaust the stack.
inline constexpr int kMaxJsonDepth = 128;

struct JsonParseOptions {
  int max_depth = kMaxJsonDepth;
  DuplicateKeys duplicate_keys = DuplicateKeys::LastWins;
};

// Parses JSON text in time linear in its size. The first fault in the text is the result:
//   a syntax error: "parse error at line L, column C: ..." (always valid UTF-8);
//   an object or array opened past the depth limit:
//     "JSON nested deeper than N levels at line L, column C";
//   a repeated key under DuplicateKeys::Refuse: "duplicate key `KEY`".
Result<Json> parse_json(std::string_view text, const JsonParseOptions& options = {});

// The value as compact JSON text: what every answer, event, script and message is written
// with. It never throws: a string (or key) that is not valid UTF-8, such as a file path taken
// from the system, has each invalid sequence replaced by U+FFFD.
std::string json_text(const Json& value);

}  // namespace base
