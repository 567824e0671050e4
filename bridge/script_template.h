#pragma once
// Filling the page script templates. A template names its holes "__TEMPLATE_name__" (a value
// written as JSON and read back by JSON.parse in the page) or "__RAW_name__" (text inserted
// as it is, used to nest one rendered script in another).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"

namespace bridge {

struct TemplateFields {
  // Filled as "JSON.parse('<the value's JSON text, escaped for a single-quoted literal>')".
  std::vector<std::pair<std::string, base::Json>> values = {};
  // Filled with the text verbatim.
  std::vector<std::pair<std::string, std::string>> raw = {};
};

// The template with every placeholder of a given field replaced. Inserted text is not searched
// again, so a nested script keeps its own placeholders; placeholders of unknown fields stay.
std::string fill_template(std::string_view text, const TemplateFields& fields);

// "JSON.parse('" + json_text with every backslash and apostrophe escaped + "')".
std::string json_parse_expression(std::string_view json_text);

// Bytes as a JSON array of numbers: "[1,2,3]".
std::string bytes_json_array(std::span<const uint8_t> bytes);
// A script expression whose value is an ArrayBuffer holding `bytes` (carried as base64).
std::string array_buffer_expression(std::span<const uint8_t> bytes);

// One script running `scripts` in order, each as if evaluated alone: one that throws ends
// itself and nothing else, and its exception goes nowhere, as that of a script evaluated
// alone without a result callback does. Each runs in a block, so it must declare nothing at
// its top level (the bridge's scripts are expressions). A single script is returned as it is.
std::string joined_scripts(std::vector<std::string> scripts);

}  // namespace bridge
