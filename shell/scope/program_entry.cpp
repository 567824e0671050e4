/*
 * Turns one JSON scope value into a `ProgramEntry`, or into the text of the first thing wrong with
 * it. Reading runs in two stages: the argument rules are first read into pending rules that hold
 * plain pattern text, and `compile_rules` turns those into matchable patterns once the whole shape
 * has been accepted. Helpers return bare descriptions, and `read_program_entry` adds the prefix to
 * shape errors only.
 */
#include "shell/scope/program_entry.h"

#include "shell/shell_errors.h"
#include "webhost/json_decode.h"

namespace shell::scope {

namespace {

using base::Json;

base::Error deserialize_error(std::string_view description) {
  return base::fail(std::string(kDeserializeErrorPrefix) + std::string(description));
}

// The result points into `object`, which must stay alive and unchanged while it is used.
const Json* member(const Json& object, std::string_view key) {
  const auto found = object.find(std::string(key));
  return found == object.end() ? nullptr : &*found;
}

// A member that may be absent or null.
const Json* present(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  return value == nullptr || value->is_null() ? nullptr : value;
}

// A rule before its pattern is compiled.
using PendingRule = std::variant<FixedArgument, ValidatorText>;
using PendingRules = std::variant<bool, std::vector<PendingRule>>;

// A string is a fixed argument; an object needs a string `validator`. Anything else, a null
// `validator` included, gives the one "no form" text, so the message does not tell which part was
// wrong.
base::Result<PendingRule> read_rule(const Json& value) {
  if (value.is_string()) return PendingRule{FixedArgument{value.get<std::string>()}};
  const Json* validator = value.is_object() ? member(value, "validator") : nullptr;
  if (validator == nullptr || !validator->is_string())
    return base::fail(std::string(kNoArgumentForm));
  ValidatorText rule{validator->get<std::string>(), false};
  // A null `raw` counts as absent and leaves the default false, but a value of another type such
  // as 1 or "true" refuses the rule.
  if (const Json* raw = present(value, "raw")) {
    if (!raw->is_boolean()) return base::fail(std::string(kNoArgumentForm));
    rule.raw = raw->get<bool>();
  }
  return PendingRule{std::move(rule)};
}

base::Result<PendingRules> read_rules(const Json* value) {
  // A null pointer means `args` was absent or null, which allows no arguments.
  if (value == nullptr) return PendingRules{false};
  if (value->is_boolean()) return PendingRules{value->get<bool>()};
  if (!value->is_array()) return base::fail(std::string(kNoArgumentForm));
  std::vector<PendingRule> rules;
  for (const Json& item : *value) {
    auto rule = read_rule(item);
    if (!rule) return rule.error();
    rules.push_back(std::move(rule).value());
  }
  return PendingRules{std::move(rules)};
}

// Has three outcomes: an error when the value does not decode, an empty optional when the key is
// absent or null, and otherwise the text. Callers must test the result before the optional inside
// it.
base::Result<std::optional<std::string>> read_optional_text(const Json& entry,
                                                            std::string_view key) {
  const Json* value = present(entry, key);
  if (value == nullptr) return std::optional<std::string>();
  auto text = webhost::decode_string(*value);
  if (!text) return text.error();
  return std::optional<std::string>(std::move(text).value());
}

base::Result<bool> read_sidecar(const Json& entry) {
  const Json* value = present(entry, "sidecar");
  if (value == nullptr) return false;
  return webhost::decode_bool(*value);
}

base::Result<ArgumentRule> compile_rule(const PendingRule& rule) {
  if (const auto* fixed = std::get_if<FixedArgument>(&rule)) return ArgumentRule{*fixed};
  auto pattern = ValidatorPattern::compile(std::get<ValidatorText>(rule));
  if (!pattern) return pattern.error();
  return ArgumentRule{VariableArgument{std::move(pattern).value()}};
}

// Keeps the rules in order, since a rule's index is later the position of the page argument it
// checks. The first pattern that does not compile ends the work.
base::Result<ArgumentRules> compile_rules(const PendingRules& rules) {
  if (const bool* any = std::get_if<bool>(&rules)) return ArgumentRules{*any};
  std::vector<ArgumentRule> compiled;
  for (const PendingRule& rule : std::get<std::vector<PendingRule>>(rules)) {
    auto done = compile_rule(rule);
    if (!done) return done.error();
    compiled.push_back(std::move(done).value());
  }
  return ArgumentRules{std::move(compiled)};
}

}  // namespace

base::Result<ProgramEntry> read_program_entry(const Json& value) {
  if (!value.is_object())
    return deserialize_error(webhost::invalid_type(value, "struct ProgramEntry").message);
  // Uses `member` and not `present`, so a null `name` goes on to `decode_string` instead of being
  // reported as a missing field.
  const Json* name = member(value, "name");
  if (name == nullptr) return deserialize_error(webhost::missing_field("name").message);
  auto name_text = webhost::decode_string(*name);
  if (!name_text) return deserialize_error(name_text.message());
  auto cmd = read_optional_text(value, "cmd");
  if (!cmd) return deserialize_error(cmd.message());
  auto rules = read_rules(present(value, "args"));
  if (!rules) return deserialize_error(rules.message());
  auto sidecar = read_sidecar(value);
  if (!sidecar) return deserialize_error(sidecar.message());
  // The first `*` unwraps the result and leaves the optional, so this asks whether a `cmd` was
  // given, not what it says. It has to wait for `sidecar`, because {"name": "helper", "sidecar":
  // true} is complete without a `cmd`.
  if (!*cmd && !*sidecar) return deserialize_error(kCommandRequired);
  auto compiled = compile_rules(*rules);
  // Passed on without the deserialize prefix, because a bad pattern has its own "invalid regex"
  // text.
  if (!compiled) return compiled.error();
  return ProgramEntry{std::move(name_text).value(), std::move(cmd).value(),
                      std::move(compiled).value(), *sidecar};
}

}  // namespace shell::scope
