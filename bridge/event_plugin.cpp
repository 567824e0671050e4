/*
 * Turns page calls to the event plugin into work on the shared event hub. The command handler
 * looks the name up in a small table and runs the matching function, which reads its arguments one
 * at a time, rejects the call at the first that fails, and otherwise passes them to the hub and
 * answers with the outcome. Each path through a command function answers the call once and then
 * returns, and a new path must do the same.
 */
#include "bridge/event_plugin.h"

#include <array>
#include <optional>
#include <utility>

#include "bridge/args.h"
#include "webhost/json_decode.h"

namespace bridge {

namespace {

constexpr std::string_view kEventKey = "event";
constexpr std::string_view kTargetKey = "target";
constexpr std::string_view kHandlerKey = "handler";
constexpr std::string_view kEventIdKey = "eventId";
constexpr std::string_view kPayloadKey = "payload";
constexpr const char* kNoCallingWebview = "the calling web view is gone";

base::Result<std::string> read_event_name(const base::Json& value) {
  // A value that does not decode as a string keeps the decoder's own error; the name rule is
  // tested on decoded text only.
  auto name = webhost::decode_string(value);
  if (name && !is_valid_event_name(*name)) return base::fail(std::string(kInvalidEventNameDetail));
  return name;
}

base::Result<std::string> event_arg(const Invocation& call) {
  return read_arg_with(call, kEventKey, read_event_name);
}

base::Result<EventTarget> target_arg(const Invocation& call) {
  return read_arg_with(call, kTargetKey, read_event_target);
}

// An absent or null payload is delivered as null.
base::Result<base::Json> payload_arg(const Invocation& call) {
  // The outer result fails when the argument cannot be read; an empty optional inside a good
  // result becomes a default Json, which is null.
  auto payload = read_arg<std::optional<base::Json>>(call, kPayloadKey);
  if (!payload) return payload.error();
  return payload->value_or(base::Json());
}

void answer(Invocation& call, const base::Status& status) {
  if (!status) return call.resolver.reject(status.message());
  call.resolver.resolve(base::Json());
}

void listen(Invocation& call, EventHub& hub) {
  auto name = event_arg(call);
  if (!name) return call.resolver.reject(name.message());
  auto target = target_arg(call);
  if (!target) return call.resolver.reject(target.message());
  auto handler = read_arg<std::uint32_t>(call, kHandlerKey);
  if (!handler) return call.resolver.reject(handler.message());
  // The hub evaluates the registration script in the calling web view, so the handle must exist
  // before it is dereferenced below.
  if (!call.webview) return call.resolver.reject(kNoCallingWebview);
  auto id = hub.listen(*call.webview, *name, *target, *handler);
  if (!id) return call.resolver.reject(id.message());
  call.resolver.resolve(base::Json(*id));
}

void unlisten(Invocation& call, EventHub& hub) {
  auto name = event_arg(call);
  if (!name) return call.resolver.reject(name.message());
  auto id = read_arg<std::uint32_t>(call, kEventIdKey);
  if (!id) return call.resolver.reject(id.message());
  hub.unlisten(*name, *id);
  call.resolver.resolve(base::Json());
}

void emit(Invocation& call, EventHub& hub) {
  auto name = event_arg(call);
  if (!name) return call.resolver.reject(name.message());
  auto payload = payload_arg(call);
  if (!payload) return call.resolver.reject(payload.message());
  answer(call, hub.emit(*name, *payload));
}

void emit_to(Invocation& call, EventHub& hub) {
  // The target is read before the name, so a call with both wrong is rejected for its target.
  auto target = target_arg(call);
  if (!target) return call.resolver.reject(target.message());
  auto name = event_arg(call);
  if (!name) return call.resolver.reject(name.message());
  auto payload = payload_arg(call);
  if (!payload) return call.resolver.reject(payload.message());
  answer(call, hub.emit_to(*target, *name, *payload));
}

struct Command {
  std::string_view name;
  void (*run)(Invocation&, EventHub&);
};
constexpr std::array<Command, 4> kCommands = {{
    {"listen", listen},
    {"unlisten", unlisten},
    {"emit", emit},
    {"emit_to", emit_to},
}};

}  // namespace

std::unique_ptr<Plugin> create_event_plugin(std::shared_ptr<EventHub> hub,
                                            std::string initialization_script) {
  PluginSpec spec{std::string(kEventPluginName)};
  spec.initialization_script = std::move(initialization_script);
  // The closure shares ownership of the hub, keeping it alive as long as the handler. False means
  // the name is not in the table and the call has not been answered here.
  spec.commands = [hub = std::move(hub)](Invocation& call) {
    for (const auto& command : kCommands) {
      if (command.name != call.command) continue;
      command.run(call, *hub);
      return true;
    }
    return false;
  };
  return std::make_unique<Plugin>(std::move(spec));
}

}  // namespace bridge
