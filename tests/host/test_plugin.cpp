#include "tests/host/test_plugin.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "bridge/channel.h"

namespace testhost {

namespace {

using commands::arg;
using commands::Call;
using commands::NoArgs;

// Answers the arguments (JSON) or the raw body (bytes) unchanged.
void echo(Call& call, const NoArgs&) {
  const auto& body = call.invocation().body;
  if (const auto* bytes = std::get_if<bridge::Bytes>(&body)) {
    return call.resolver().resolve_bytes(*bytes);
  }
  call.resolver().resolve(std::get<base::Json>(body));
}

struct LargeArgs {
  std::uint32_t size = 0;
  std::optional<std::string> kind;
};
constexpr std::array kLargeArgs = {
    arg<&LargeArgs::size>("size"),
    arg<&LargeArgs::kind>("kind"),
};

// An answer of about `size` bytes: a JSON object holding one long string, or raw bytes.
void large(Call& call, const LargeArgs& args) {
  if (args.kind.value_or("json") == "bytes") {
    bridge::Bytes bytes(args.size);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    return call.resolver().resolve_bytes(std::move(bytes));
  }
  // Written once into its final buffer, as the benchmark's floor writes its constant.
  constexpr std::string_view kHead = R"({"data":")";
  constexpr std::string_view kTail = R"("})";
  const size_t fill =
      std::max<size_t>(args.size, kHead.size() + kTail.size()) - kHead.size() - kTail.size();
  std::string json;
  json.reserve(kHead.size() + fill + kTail.size());
  json.append(kHead).append(fill, 'x').append(kTail);
  call.resolver().resolve_json(std::move(json));
}

struct DelayedArgs {
  std::uint32_t ms = 0;
  std::optional<base::Json> value;
};
constexpr std::array kDelayedArgs = {
    arg<&DelayedArgs::ms>("ms"),
    arg<&DelayedArgs::value>("value"),
};

// Answers `value` from a worker thread after `ms` milliseconds.
void delayed(Call& call, const DelayedArgs& args) {
  call.services().pool.post(
      [resolver = call.resolver(), ms = args.ms, value = args.value.value_or(nullptr)]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        resolver.resolve(value);
      });
}

struct ChannelArgs {
  std::uint32_t channel = 0;
  base::Json sizes;
};
base::Result<base::Json> read_sizes(const base::Json& value) {
  if (!value.is_array()) return base::fail("expected an array of numbers");
  return value;
}
constexpr std::array kChannelArgs = {
    arg<&ChannelArgs::channel, bridge::read_channel_id>("channel"),
    arg<&ChannelArgs::sizes, read_sizes>("sizes"),
};

// Sends one JSON string message of each size over the channel, then lets it end.
base::Status channel(Call& call, const ChannelArgs& args) {
  auto channel = bridge::Channel::page(args.channel, call.webview(), call.services().channels);
  for (const auto& entry : args.sizes) {
    const size_t size = entry.is_number_unsigned() ? entry.get<size_t>() : 0;
    // A JSON string of exactly `size` bytes: the quotes count.
    const std::string text = "\"" + std::string(size >= 2 ? size - 2 : 0, 'm') + "\"";
    if (auto sent = channel->send_json(text); !sent) return sent;
  }
  return {};
}

struct EmitBurstArgs {
  std::string event;
  std::uint32_t count = 0;
};
constexpr std::array kEmitBurstArgs = {
    arg<&EmitBurstArgs::event>("event"),
    arg<&EmitBurstArgs::count>("count"),
};

// Emits `count` events named `event` from the host, one right after another, with the
// payloads 0, 1, 2, ...
base::Status emit_burst(Call& call, const EmitBurstArgs& args) {
  for (std::uint32_t i = 0; i < args.count; ++i) {
    if (auto emitted = call.services().events.emit(args.event, base::Json(i)); !emitted) {
      return emitted;
    }
  }
  return {};
}

// Answers how many requests the host holds unanswered.
base::Result<base::Json> held_requests(Call&, const NoArgs&) {
  return base::Json(held_request_count());
}

constexpr commands::CommandDef kCommands[] = {
    commands::command<echo>("echo"),
    commands::command<large, kLargeArgs>("large"),
    commands::command<delayed, kDelayedArgs>("delayed"),
    commands::command<channel, kChannelArgs>("channel"),
    commands::command<held_requests>("held_requests"),
    commands::command<emit_burst, kEmitBurstArgs>("emit_burst"),
};

}  // namespace

const commands::Family& test_family() {
  static const commands::Family family{kTestPluginName, "", kCommands};
  return family;
}

}  // namespace testhost
