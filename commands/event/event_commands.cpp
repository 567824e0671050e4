/*
 * Lets a page register and remove event listeners and send events through the event hub in
 * services().events. Each call first has its fields read by the argument table of its command, so
 * the handlers get a checked event name and a decoded target. They keep no state of their own and
 * pass the hub's failure on as the answer. Only listen needs the calling web view, because the
 * listener belongs to it.
 */
#include "commands/event/event_commands.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "bridge/page_scripts.h"
#include "webhost/json_decode.h"

namespace commands {

namespace {

constexpr const char* kNoCallingWebview = "the calling web view is gone";

// A value that is no string keeps the decoder's own error; the name rule is tested only on a
// decoded string.
base::Result<std::string> read_event_name(const base::Json& value) {
  auto name = webhost::decode_string(value);
  if (name && !bridge::is_valid_event_name(*name)) {
    return base::fail(std::string(bridge::kInvalidEventNameDetail));
  }
  return name;
}

struct ListenArgs {
  std::string event;
  bridge::EventTarget target;
  std::uint32_t handler = 0;
};
constexpr std::array kListenArgs = {
    arg<&ListenArgs::event, read_event_name>("event"),
    arg<&ListenArgs::target, bridge::read_event_target>("target"),
    arg<&ListenArgs::handler>("handler"),
};

struct UnlistenArgs {
  std::string event;
  std::uint32_t event_id = 0;
};
constexpr std::array kUnlistenArgs = {
    arg<&UnlistenArgs::event, read_event_name>("event"),
    arg<&UnlistenArgs::event_id>("eventId"),
};

struct EmitArgs {
  std::string event;
  std::optional<base::Json> payload;  // absent or null: delivered as null
};
constexpr std::array kEmitArgs = {
    arg<&EmitArgs::event, read_event_name>("event"),
    arg<&EmitArgs::payload>("payload"),
};

struct EmitToArgs {
  bridge::EventTarget target;
  std::string event;
  std::optional<base::Json> payload;
};
constexpr std::array kEmitToArgs = {
    arg<&EmitToArgs::target, bridge::read_event_target>("target"),
    arg<&EmitToArgs::event, read_event_name>("event"),
    arg<&EmitToArgs::payload>("payload"),
};

base::Result<base::Json> listen(Call& call, const ListenArgs& args) {
  // The web view can be gone by the time the handler runs, so the pointer is tested before it is
  // dereferenced.
  if (!call.webview()) return base::fail(kNoCallingWebview);
  auto id = call.services().events.listen(*call.webview(), args.event, args.target, args.handler);
  // The hub may refuse the listener; its error then becomes the answer in place of an id.
  if (!id) return id.error();
  return base::Json(*id);
}

// Needs no calling web view and reports success whatever the hub found under the id.
base::Status unlisten(Call& call, const UnlistenArgs& args) {
  call.services().events.unlisten(args.event, args.event_id);
  return {};
}

base::Status emit(Call& call, const EmitArgs& args) {
  // value_or(nullptr) turns an empty payload into a JSON null, so the hub gets a value in both
  // cases.
  return call.services().events.emit(args.event, args.payload.value_or(nullptr));
}

base::Status emit_to(Call& call, const EmitToArgs& args) {
  return call.services().events.emit_to(args.target, args.event, args.payload.value_or(nullptr));
}

constexpr CommandDef kCommands[] = {
    command<listen, kListenArgs>("listen", InDefaultSet::Yes),
    command<unlisten, kUnlistenArgs>("unlisten", InDefaultSet::Yes),
    command<emit, kEmitArgs>("emit", InDefaultSet::Yes),
    command<emit_to, kEmitToArgs>("emit_to", InDefaultSet::Yes),
};

std::string page_script() {
  return bridge::event_plugin_script();
}

}  // namespace

// Built on the first call and kept for the whole run, so callers may hold the reference.
const Family& event_family() {
  static const Family family{"event", "core:event", kCommands, &page_script};
  return family;
}

}  // namespace commands
