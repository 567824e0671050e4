#pragma once
// The project's JSON value: nlohmann's ordered variant, so object members keep the
// order in which they were written.

#include <nlohmann/json.hpp>
#include <string_view>

#include "base/result.h"

namespace base {

using Json = nlohmann::ordered_json;

// Parses JSON text. Repeated keys in an object keep the last value, as in a browser.
Result<Json> parse_json(std::string_view text);

}  // namespace base
