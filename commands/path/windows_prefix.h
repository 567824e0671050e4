#pragma once
// The parts of Windows path rules that POSIX paths lack: the prefix a path starts with, and
// what makes a file name ordinary (allowed in any folder and naming no device).

#include <cstddef>
#include <optional>
#include <string_view>

#include "commands/path/lexical_path.h"

namespace commands::path {

struct ParsedPrefix {
  PrefixKind kind;
  std::size_t length;  // bytes of the path the prefix takes
};

// The prefix of `path`, or none:
//   \\?\UNC\server\share  VerbatimUnc     \\?\C:  VerbatimDisk     \\?\x  Verbatim
//   \\.\x                 DeviceNs        \\server\share  Unc      C:     Disk
// A verbatim prefix is written with "\" only; the others take "/" as well.
std::optional<ParsedPrefix> parse_windows_prefix(std::string_view path);

bool is_verbatim(PrefixKind kind);

// AUX, NUL, PRN, CON, COM1 to COM9, LPT1 to LPT9, in any case, also with an extension or
// trailing spaces before it ("nul.txt", "COM1 .log").
bool is_reserved_device_name(std::string_view name);

// Not empty, at most 255 UTF-16 units, no control character or any of < > : " / \ | ? *,
// not ending in a space or a dot.
bool is_ordinary_file_name(std::string_view name);

}  // namespace commands::path
