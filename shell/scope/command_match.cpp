/*
 * Decides whether a requested program may run and, if so, builds its executable path and argument
 * list. `match_program` checks the denied entries, then hands the request to the sidecar or the
 * plain path by its flag. Both paths look up one allowed entry by name and let `build_arguments`
 * combine its rules with the page's arguments. They differ in where the executable comes from: the
 * entry's `cmd`, or the configured binary placed in the application's directory.
 */
#include "shell/scope/command_match.h"

#include <algorithm>

#include "shell/shell_errors.h"

namespace shell::scope {

namespace {

std::string sidecar_not_configured_text(std::string_view program) {
  return "sidecar not configured under `corvane.conf.json > bundle > externalBin`: " +
         std::string(program);
}
std::string not_found_text(std::string_view name) {
  return "Scoped command " + std::string(name) + " not found";
}
constexpr std::string_view kBadSidecarFlag =
    "The scoped command was called with the improper sidecar flag set";
std::string missing_argument_text(std::size_t position, const ValidatorPattern& pattern) {
  return "Scoped command argument at position " + std::to_string(position) +
         " must match regex validation " + pattern.shown() + " but it was not found";
}
std::string unexpected_format_text(std::string_view name) {
  return "Scoped command " + std::string(name) + " received arguments in an unexpected format";
}
std::string sidecar_path_text(std::string_view reason) {
  return "The scoped sidecar command was validated, but failed to create the path to the "
         "command: " +
         std::string(reason);
}

// Names are compared exactly, and the first hit is final: when its arguments are refused, a later
// entry of the same name is not tried. The order of `entries` therefore matters.
const ProgramEntry* first_named(std::span<const ProgramEntry* const> entries,
                                std::string_view name) {
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const ProgramEntry* entry) { return entry->name == name; });
  return found == entries.end() ? nullptr : *found;
}

// Null and an empty text both count as sending nothing. An empty list is not covered here, since
// `from_rules` handles lists before it asks.
bool is_empty_page_value(const PageArguments& page) {
  const auto* text = std::get_if<std::string>(&page);
  return std::holds_alternative<std::monostate>(page) || (text != nullptr && text->empty());
}

// Page arguments as an entry of `true` passes them on.
std::vector<std::string> as_sent(const PageArguments& page) {
  // A text becomes one argument and is not split at spaces: "-l -a" is passed on as a single item.
  // Null gives no arguments.
  if (const auto* text = std::get_if<std::string>(&page)) return {*text};
  if (const auto* list = std::get_if<std::vector<std::string>>(&page)) return *list;
  return {};
}

// `position` counts from zero and indexes both the rules and the page's list. A fixed rule gives
// its own text without looking at the page's item in that position.
base::Result<std::string> rule_argument(const ArgumentRule& rule, std::size_t position,
                                        const std::vector<std::string>& page) {
  if (const auto* fixed = std::get_if<FixedArgument>(&rule)) return fixed->text;
  const ValidatorPattern& pattern = std::get<VariableArgument>(rule).pattern;
  // This bound must be checked before `page[position]` is read below, as the page's list may be
  // shorter than the rules.
  if (position >= page.size()) return base::fail(missing_argument_text(position, pattern));
  if (!pattern.matches(page[position])) return validation_failed(position, pattern.shown());
  return page[position];
}

// Builds one argument per rule, so the result is as long as `rules` whatever the page sends. With
// the rules "-l" and a `\w+` validator, the page list ["x", "docs"] gives ["-l", "docs"]: the
// fixed rule uses up position 0, and items past the last rule are not passed on.
base::Result<std::vector<std::string>> from_rules(const ProgramEntry& entry,
                                                  const std::vector<ArgumentRule>& rules,
                                                  const PageArguments& page) {
  std::vector<std::string> built;
  if (const auto* list = std::get_if<std::vector<std::string>>(&page)) {
    for (std::size_t i = 0; i < rules.size(); ++i) {
      auto argument = rule_argument(rules[i], i, *list);
      if (!argument) return argument.error();
      built.push_back(std::move(argument).value());
    }
    return built;
  }
  // A single non-empty text cannot be matched to rules by position, so it is refused even when
  // there is only one rule.
  if (!is_empty_page_value(page)) return base::fail(unexpected_format_text(entry.name));
  // With nothing sent, the entry can still run if its rules are all fixed; one variable rule is
  // enough to refuse. An empty rule list gives no arguments.
  for (const ArgumentRule& rule : rules) {
    const auto* fixed = std::get_if<FixedArgument>(&rule);
    if (fixed == nullptr) return base::fail(unexpected_format_text(entry.name));
    built.push_back(fixed->text);
  }
  return built;
}

// The comparison is case-sensitive, and a name that is nothing but ".exe" has no extension because
// its dot is at index 0.
bool has_exe_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot > 0 && name.substr(dot + 1) == "exe";
}

std::string_view last_component(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A request for "bin/helper.exe" also finds the configured "bin/helper", but not the other way
// round. The result points into `binaries`, so the list must outlive its use.
const std::string* configured_binary(std::span<const std::string> binaries,
                                     std::string_view program) {
  const std::string_view stem =
      has_exe_extension(program) ? program.substr(0, program.size() - 4) : program;
  const auto found = std::find_if(binaries.begin(), binaries.end(), [&](const std::string& item) {
    return item == program || (stem != program && item == stem);
  });
  return found == binaries.end() ? nullptr : &*found;
}

// Only the last component of the configured path is kept, as the sidecar is looked for right
// beside the application. With the directory "C:\App" and the binary "bin/helper", the extension
// flag gives "C:\App\helper.exe"; in "/opt/app" without the flag it is "/opt/app/helper".
base::Result<std::string> sidecar_executable(const std::string& binary, const MatchSetup& setup) {
  if (!setup.executable_directory) return base::fail(sidecar_path_text("no executable directory"));
  auto directory = setup.executable_directory();
  if (!directory) return base::fail(sidecar_path_text(directory.message()));
  std::string name(last_component(binary));
  if (setup.exe_extension && !has_exe_extension(name)) name += ".exe";
  return *directory + (setup.exe_extension ? "\\" : "/") + name;
}

base::Result<MatchedCommand> match_plain(const ProgramRequest& request,
                                         std::span<const ProgramEntry* const> allow,
                                         const MatchSetup& setup) {
  const ProgramEntry* entry = first_named(allow, request.program);
  // A sidecar entry may carry no `cmd`, so this test also guards the dereference of `entry->cmd`
  // below.
  if (entry == nullptr || entry->sidecar || !entry->cmd) {
    return base::fail(not_allowed_text(request.program));
  }
  auto args = build_arguments(*entry, request.args);
  // The detailed reason from `build_arguments` is dropped on purpose of the plain contract: the
  // page sees only the not-allowed text.
  if (!args) return base::fail(not_allowed_text(request.program));
  std::string executable = setup.resolve_cmd ? setup.resolve_cmd(*entry->cmd) : *entry->cmd;
  return MatchedCommand{std::move(executable), std::move(args).value()};
}

base::Result<MatchedCommand> match_sidecar(const ProgramRequest& request,
                                           std::span<const ProgramEntry* const> allow,
                                           const MatchSetup& setup) {
  const std::string* binary = configured_binary(setup.external_binaries, request.program);
  if (binary == nullptr) return base::fail(sidecar_not_configured_text(request.program));
  // The entry is looked up by the name as requested, without the ".exe" tolerance of
  // `configured_binary`. A request for "helper.exe" needs an entry of exactly that name.
  const ProgramEntry* entry = first_named(allow, request.program);
  if (entry == nullptr) return base::fail(not_found_text(request.program));
  if (!entry->sidecar) return base::fail(std::string(kBadSidecarFlag));
  auto args = build_arguments(*entry, request.args);
  if (!args) return args.error();
  auto executable = sidecar_executable(*binary, setup);
  if (!executable) return executable.error();
  return MatchedCommand{std::move(executable).value(), std::move(args).value()};
}

}  // namespace

std::string not_allowed_text(std::string_view program) {
  return "program not allowed on the configured shell scope: " + std::string(program);
}

base::Result<std::vector<std::string>> build_arguments(const ProgramEntry& entry,
                                                       const PageArguments& page) {
  // `true` skips the rules altogether. `false` acts as an empty rule list: null, an empty text or
  // a list gives no arguments, while a non-empty text fails.
  if (const bool* any = std::get_if<bool>(&entry.args)) {
    if (*any) return as_sent(page);
    return from_rules(entry, {}, page);
  }
  return from_rules(entry, std::get<std::vector<ArgumentRule>>(entry.args), page);
}

base::Result<MatchedCommand> match_program(const ProgramRequest& request,
                                           std::span<const ProgramEntry* const> allow,
                                           std::span<const ProgramEntry* const> deny,
                                           const MatchSetup& setup) {
  // A denied entry counts by name alone; its `cmd`, `args` and `sidecar` are not consulted, so it
  // refuses plain and sidecar requests alike.
  if (first_named(deny, request.program) != nullptr) {
    return base::fail(not_allowed_text(request.program));
  }
  return request.sidecar ? match_sidecar(request, allow, setup)
                         : match_plain(request, allow, setup);
}

}  // namespace shell::scope
