#pragma once
// The decoders of the Encoding Standard, run over one whole buffer: UTF-8, UTF-16BE and LE,
// the single-byte encodings, gb18030 (also for gbk), Big5, EUC-JP, ISO-2022-JP, Shift_JIS,
// EUC-KR, replacement and x-user-defined. Each follows the standard's decoder step by step,
// legacy ones reading the standard's index tables (shell/process/encoding_indexes.h), so the
// text is what a browser shows for the same bytes. A malformed sequence becomes U+FFFD and
// decoding goes on; a byte order mark is not looked at (the caller drops it).

#include <optional>
#include <string>
#include <string_view>

namespace shell::process {

// `bytes` decoded from the encoding `name` (a name of the standard, as a label resolves to:
// "gbk", "shift_jis") into UTF-8; nothing when `name` is no encoding of the standard.
std::optional<std::string> decode_text(std::string_view name, std::string_view bytes);

}  // namespace shell::process
