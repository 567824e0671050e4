/*
 * Passes tab-separated records through two files whose paths come from environment variables:
 * log_line appends to one, and new_commands returns the complete lines added to the other since
 * its last call. Writing and splitting share one escape table, so a tab or line break inside a
 * field is not taken for a separator. The read position lasts as long as the process, so the
 * command file must only grow.
 */
#include "tests/win32/runtime_double/double_log.h"

#include <windows.h>

#include <cstdio>
#include <fstream>

#include "base/windows_text.h"

namespace runtime_double {

namespace {

struct Escape {
  char raw;
  char written;
};
constexpr Escape kEscapes[] = {{'\\', '\\'}, {'\t', 't'}, {'\n', 'n'}, {'\r', 'r'}};

// Read from the process's environment as it is now (the C runtime's copy is taken when the
// process starts, before a test sets the variable).
std::string variable(const wchar_t* name) {
  // The first call returns the size with the terminating zero, the second the length without it,
  // so the resize drops the zero. An unset variable yields an empty string.
  std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
  return base::utf8_text(value);
}

}  // namespace

std::string escape_field(std::string_view field) {
  std::string text;
  for (const char c : field) {
    bool escaped = false;
    for (const Escape& escape : kEscapes) {
      if (c != escape.raw) continue;
      text += '\\';
      text += escape.written;
      escaped = true;
    }
    if (!escaped) text += c;
  }
  return text;
}

std::vector<std::string> split_fields(std::string_view line) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\t') {
      fields.emplace_back();
    } else if (line[i] == '\\' && i + 1 < line.size()) {
      ++i;
      // A character the table lacks stands for itself: \x gives x.
      char raw = line[i];
      for (const Escape& escape : kEscapes) {
        if (line[i] == escape.written) raw = escape.raw;
      }
      fields.back() += raw;
    } else {
      fields.back() += line[i];
    }
  }
  return fields;
}

void log_line(const std::vector<std::string>& fields) {
  std::string line;
  for (const auto& field : fields) {
    if (!line.empty()) line += '\t';
    line += escape_field(field);
  }
  line += '\n';
  const std::string path = variable(L"VELMORA_RUNTIME_DOUBLE_LOG");
  if (path.empty()) return;
  if (FILE* file = std::fopen(path.c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
  }
}

std::vector<std::vector<std::string>> new_commands() {
  static std::streamoff taken = 0;
  std::vector<std::vector<std::string>> commands;
  std::ifstream file(variable(L"VELMORA_RUNTIME_DOUBLE_COMMANDS"), std::ios::binary);
  if (!file) return commands;
  file.seekg(taken);
  std::string line;
  while (std::getline(file, line)) {
    if (file.eof()) break;  // not ended yet: read again once it is
    // Counted before the carriage return is stripped, since the offset is in file bytes: "go\r\n"
    // reads as 3 characters and advances it by 4.
    taken += static_cast<std::streamoff>(line.size()) + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) commands.push_back(split_fields(line));
  }
  return commands;
}

}  // namespace runtime_double
