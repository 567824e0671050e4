#pragma once
// How a child's output bytes become what the page receives.
//
// The options' `encoding`: absent or null is strict UTF-8 (output that is not valid UTF-8
// fails with its utf8_check text); exactly "raw" gives the bytes as an array of numbers; any
// other text is a label of the Encoding Standard (ASCII case-insensitive, surrounding ASCII
// whitespace ignored) naming the encoding the bytes are decoded from, with a leading byte
// order mark of that encoding dropped and malformed sequences replaced by U+FFFD. An unknown
// label fails with "unknown encoding " + the label as sent.

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"

namespace shell::process {

struct OutputEncoding {
  enum class Kind { StrictUtf8, Raw, Named };
  Kind kind = Kind::StrictUtf8;
  std::string name;  // the encoding's name for Named ("windows-1252", "utf-16le", ...)
  bool operator==(const OutputEncoding&) const = default;
};

base::Result<OutputEncoding> read_output_encoding(const std::optional<std::string>& encoding);

// The encoding name a label stands for, or nothing for an unknown label.
std::optional<std::string_view> encoding_for_label(std::string_view label);

// Decodes one buffer: a JSON string, or an array of numbers in raw mode.
base::Result<base::Json> decode_output(const OutputEncoding& encoding, std::string_view bytes);

}  // namespace shell::process
