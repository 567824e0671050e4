/*
 * Turns the JSON value of `with` into the name the system is asked to run: it is decoded as a
 * string, lower-cased and looked up in a fixed table, so the result is the table's text and not
 * the page's.
 */
#include "shell/open/programs.h"

#include <array>

#include "base/ascii.h"
#include "shell/shell_errors.h"
#include "webhost/json_decode.h"

namespace shell {
namespace {

struct Program {
  std::string_view accepted;  // lower case
  std::string_view launched;
};
// "google-chrome" is only ever launched, never accepted.
constexpr std::array<Program, 12> kPrograms = {{
    {"open", "open"},
    {"start", "start"},
    {"xdg-open", "xdg-open"},
    {"gio", "gio"},
    {"gnome-open", "gnome-open"},
    {"kde-open", "kde-open"},
    {"wslview", "wslview"},
    {"firefox", "firefox"},
    {"chrome", "google-chrome"},
    {"google chrome", "google-chrome"},
    {"chromium", "chromium"},
    {"safari", "safari"},
}};

}  // namespace

base::Result<std::string> launched_program(std::string_view name) {
  const std::string lowered = base::ascii::lowercase(name);
  for (const auto& program : kPrograms) {
    // The whole name must match: "Google Chrome" is lowered to "google chrome" and gives
    // "google-chrome", while "google-chrome" itself equals no accepted name and fails.
    if (program.accepted == lowered) return std::string(program.launched);
  }
  return unknown_program(name);
}

base::Result<std::string> read_program(const base::Json& value) {
  auto name = webhost::decode_string(value);
  if (!name) return name.error();
  return launched_program(*name);
}

}  // namespace shell
