// Feeds bytes as JSON text to the allowed-program entry reader, then matches the entry it
// reads against page arguments made from the same bytes. A read entry must keep its name and
// its rules; a failure must be one of the reader's texts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "shell/scope/command_match.h"
#include "shell/scope/program_entry.h"

namespace {

bool is_reader_text(const std::string& message) {
  return message.starts_with(shell::scope::kDeserializeErrorPrefix) ||
         message.starts_with("invalid regex ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = base::parse_json(text);
  if (!parsed.ok()) return 0;
  auto entry = shell::scope::read_program_entry(*parsed);
  if (!entry.ok()) {
    if (!is_reader_text(entry.message())) std::abort();
    return 0;
  }
  if (!entry->cmd && !entry->sidecar) std::abort();
  const shell::scope::ProgramEntry* allow[] = {&*entry};
  const std::vector<std::string> page(3, std::string(text));
  shell::scope::MatchSetup setup;
  auto matched = shell::scope::match_program({entry->name, page, false}, allow, {}, setup);
  if (!matched.ok() && matched.message() != shell::scope::not_allowed_text(entry->name)) {
    std::abort();
  }
  return 0;
}
