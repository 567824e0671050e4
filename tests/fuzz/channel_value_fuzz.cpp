// Feeds arbitrary bytes to the two places where a page names a channel or its data: as a
// channel value argument and as the Corvane-Channel-Id header of the fetch command. Every
// outcome is checked against a plain reading of the number: accepted values give back
// that id, and every refusal carries its exact text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/channel.h"
#include "bridge/protocol_names.h"
#include "commands/app/app_facts.h"
#include "commands/channel/channel_commands.h"
#include "commands/menu/menu_bars.h"
#include "commands/resources/resource_tables.h"
#include "tests/support/recording_window_host.h"
#include "tests/support/silent_webview.h"

namespace {

using support::SilentWebview;

// Aborting makes the fuzzer report the input as a crash. Only the byte count is printed, as the
// input can hold arbitrary bytes.
void check(bool condition, const char* what, std::string_view input) {
  if (condition) return;
  std::fprintf(stderr, "%s for input of %zu bytes\n", what, input.size());
  std::abort();
}

// Digits after an optional "+", at most 4294967295: the form both readers accept.
std::optional<std::uint32_t> reference_number(std::string_view text) {
  // One "+" at most is dropped: "++1" then fails the digit test, and a lone "+" is left empty and
  // refused.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps `value` within 32 bits before the next multiplication, so the
    // 64-bit sum cannot overflow however long the text is. Leading zeros are accepted in any
    // number.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// Builds a call whose answer lands in `result`. The resolver holds its own shared pointer to that
// slot, so a late answer still has somewhere to go; an empty slot means not answered yet.
bridge::Invocation invocation(std::string command, bridge::Body body, webhost::HeaderList headers,
                              std::shared_ptr<std::optional<bridge::CallResult>> result) {
  return bridge::Invocation{
      std::move(command),
      std::move(body),
      std::move(headers),
      {},
      std::make_shared<SilentWebview>(),
      bridge::Resolver([result](bridge::CallResult answer) { *result = std::move(answer); })};
}

void fuzz_channel_value(const std::string& text,
                        const std::shared_ptr<bridge::ChannelDataQueue>& queue) {
  auto result = std::make_shared<std::optional<bridge::CallResult>>();
  const auto call = invocation("spawn", base::Json{{"onEvent", text}}, {}, result);
  const auto channel = bridge::read_channel_arg(call, "onEvent", queue);
  // Text without the prefix must be refused whatever it holds. After the prefix the whole rest
  // must be a number, so a rest of "+7" means id 7 and "7 " is refused.
  const auto expected =
      text.starts_with(bridge::kChannelValuePrefix)
          ? reference_number(std::string_view(text).substr(bridge::kChannelValuePrefix.size()))
          : std::nullopt;
  if (expected) {
    check(channel.ok() && (*channel)->id() == *expected, "channel value refused or misread", text);
    return;
  }
  check(!channel.ok(), "malformed channel value accepted", text);
  check(channel.message() == "invalid channel value `" + text +
                                 "`, expected a string in the `__CHANNEL__:ID` format",
        "wrong refusal text", text);
}

// The services the fetch command reads, with a fresh channel data queue.
struct FetchServices {
  explicit FetchServices(base::TaskPool& pool)
      : services{registry, hub, queue, pool, resources, facts, host, menus} {}
  webhost::WindowRegistry registry;
  bridge::EventHub hub;
  std::shared_ptr<bridge::ChannelDataQueue> queue = std::make_shared<bridge::ChannelDataQueue>();
  commands::ResourceTables resources;
  commands::AppFacts facts;
  support::RecordingWindowHost host;
  commands::MenuBars menus{registry, [](std::function<void()>) {}};
  // Declared last because members are initialised in declaration order, and this one is built from
  // those above. Moving it up would hand it a queue pointer that is not yet constructed.
  commands::Services services;
};

void fuzz_header(const std::string& text) {
  // One pool serves all inputs, while the services are rebuilt for each, so parked data cannot
  // carry over from one input to the next.
  static base::TaskPool pool(1);
  FetchServices fetch(pool);
  // The first entry parked in a fresh queue has id 0, which the expected answer below relies on.
  fetch.queue->park("main", bridge::JsonText{"[0]"});
  const auto plugin = commands::make_plugin(commands::channel_family(), fetch.services);
  auto result = std::make_shared<std::optional<bridge::CallResult>>();
  auto call = invocation("fetch", base::Json(nullptr), {{"Corvane-Channel-Id", text}}, result);
  check(plugin->handle(call), "fetch not handled", text);
  // The answer must have arrived by the time handle() returns; nothing here waits for it.
  check(result->has_value(), "fetch not answered", text);
  const auto id = reference_number(text);
  // "0", "+0" and "000" fetch the parked entry, and "1" finds no data. A header that is present
  // but unreadable, such as "abc" or 4294967296, is answered as if it were missing.
  const bridge::CallResult expected = !id        ? bridge::failure("missing channel id header")
                                      : *id == 0 ? bridge::CallResult(bridge::JsonText{"[0]"})
                                                 : bridge::failure("data not found");
  check(**result == expected, "wrong fetch answer", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto queue = std::make_shared<bridge::ChannelDataQueue>();
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzz_channel_value(text, queue);
  // Arbitrary bytes seldom begin with the prefix, so it is added here to reach the number reading.
  // Input that already has it gets it twice and must be refused.
  fuzz_channel_value(std::string(bridge::kChannelValuePrefix) + text, queue);
  fuzz_header(text);
  return 0;
}
