#include "base/windows_command_line.h"

namespace base {

namespace {

constexpr std::string_view kNeedsQuotes = " \t\n\v\"";

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Appends `count` backslashes.
void backslashes(std::string& out, std::size_t count) {
  out.append(count, '\\');
}

}  // namespace

base::Result<std::string> quote_windows_argument(std::string_view argument) {
  if (argument.find('\0') != std::string_view::npos) return base::fail(std::string(kNulInArgument));
  if (!argument.empty() && argument.find_first_of(kNeedsQuotes) == std::string_view::npos) {
    return std::string(argument);
  }
  std::string out = "\"";
  std::size_t pending = 0;  // backslashes not yet written
  for (char c : argument) {
    if (c == '\\') {
      ++pending;
      continue;
    }
    // Before a quote, every backslash is doubled and one more escapes the quote.
    backslashes(out, c == '"' ? pending * 2 + 1 : pending);
    pending = 0;
    out.push_back(c);
  }
  // Before the closing quote, every backslash is doubled.
  backslashes(out, pending * 2);
  out.push_back('"');
  return out;
}

base::Result<std::string> windows_command_line(std::string_view executable,
                                               const std::vector<std::string>& args) {
  if (executable.find('\0') != std::string_view::npos)
    return base::fail(std::string(kNulInArgument));
  std::string line = "\"" + std::string(executable) + "\"";
  for (const std::string& arg : args) {
    auto quoted = quote_windows_argument(arg);
    if (!quoted) return quoted.error();
    line += " " + *quoted;
  }
  return line;
}

std::vector<std::string> split_windows_arguments(std::string_view line) {
  std::size_t i = 0;
  // The program name: up to the first blank, or a quoted run without escapes.
  bool quoted = false;
  for (; i < line.size() && (quoted || !is_blank(line[i])); ++i) {
    if (line[i] == '"') quoted = !quoted;
  }
  std::vector<std::string> args;
  while (true) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size()) return args;
    std::string arg;
    quoted = false;
    while (i < line.size() && (quoted || !is_blank(line[i]))) {
      std::size_t slashes = 0;
      while (i < line.size() && line[i] == '\\') ++slashes, ++i;
      if (i < line.size() && line[i] == '"') {
        arg.append(slashes / 2, '\\');
        if (slashes % 2 == 1) {
          arg.push_back('"');
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg.push_back('"');  // "" inside quotes is one literal quote
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
        continue;
      }
      arg.append(slashes, '\\');
      if (i < line.size() && (quoted || !is_blank(line[i]))) arg.push_back(line[i++]);
    }
    args.push_back(std::move(arg));
  }
}

}  // namespace base
