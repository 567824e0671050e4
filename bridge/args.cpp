/*
 * Finds a command's arguments by key in the JSON body of its call and words the errors for those
 * it cannot give. The lookups return pointers into the call's own body, so they must not be used
 * after the body is taken out or replaced.
 */
#include "bridge/args.h"

#include <string>
#include <variant>

namespace bridge {

namespace {

std::string bytes_payload_text(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " expected a value for key " + std::string(key) +
         " but the IPC call used a bytes payload";
}

std::string missing_key_text(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

}  // namespace

base::Error invalid_args(std::string_view command, std::string_view key, std::string_view reason) {
  return base::fail("invalid args `" + std::string(key) + "` for command `" + std::string(command) +
                    "`: " + std::string(reason));
}

base::Result<const base::Json*> find_arg(const Invocation& call, std::string_view key) {
  const auto* body = std::get_if<base::Json>(&call.body);
  if (body == nullptr) {
    return invalid_args(call.command, key, bytes_payload_text(call.command, key));
  }
  // A JSON body such as an array has no keys, so the argument counts as absent, not as an error.
  if (!body->is_object()) return nullptr;
  const auto found = body->find(std::string(key));
  return found == body->end() ? nullptr : &*found;
}

base::Result<const base::Json*> find_required_arg(const Invocation& call, std::string_view key) {
  auto found = find_arg(call, key);
  // A key whose value is JSON null still gives a pointer and passes; an error from `find_arg` is
  // returned unchanged.
  if (found && *found == nullptr) {
    return invalid_args(call.command, key, missing_key_text(call.command, key));
  }
  return found;
}

Body take_raw_body(Invocation& call) {
  // The call is left with a default `Body`, which a second take would return.
  return std::exchange(call.body, Body{});
}

}  // namespace bridge
