// Feeds JSON text to the menu commands as the item entries of `append` and as the options
// of `new`. Every call is answered; a refused append leaves the menu as it was, and an
// accepted one adds one child per entry.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/task_pool.h"
#include "bridge/channel.h"
#include "bridge/events.h"
#include "commands/app/app_facts.h"
#include "commands/menu/menu_bars.h"
#include "commands/menu/menu_commands.h"
#include "commands/menu/menu_item.h"
#include "commands/resources/resource_tables.h"
#include "tests/support/recording_window_host.h"
#include "tests/support/silent_webview.h"

namespace {

using support::SilentWebview;

// Member order matters here: members are built in declaration order, and the initializer of
// `services` dereferences `menus`, so `services` has to stay last. In the same way `registry` must
// come before `menus`, which is constructed from it.
struct MenuServices {
  explicit MenuServices(base::TaskPool& pool)
      : services{registry, hub, queue, pool, resources, facts, host, *menus} {}
  webhost::WindowRegistry registry;
  bridge::EventHub hub;
  std::shared_ptr<bridge::ChannelDataQueue> queue = std::make_shared<bridge::ChannelDataQueue>();
  commands::ResourceTables resources;
  commands::AppFacts facts;
  support::RecordingWindowHost host;
  // The callback discards the function it is given, so work the menu bars hand to it never runs.
  std::shared_ptr<commands::MenuBars> menus =
      std::make_shared<commands::MenuBars>(registry, [](std::function<void()>) {});
  commands::Services services;
};

// Runs one command and answers its result; aborts when the call goes unanswered.
bridge::CallResult run(const bridge::Plugin& plugin, const std::shared_ptr<SilentWebview>& caller,
                       std::string command, base::Json body) {
  // Shared with the resolver's lambda, so a resolver that outlives this call still writes to live
  // memory. An empty optional means no answer has come yet.
  auto result = std::make_shared<std::optional<bridge::CallResult>>();
  bridge::Invocation call{
      std::move(command),
      std::move(body),
      {},
      {},
      caller,
      bridge::Resolver([result](bridge::CallResult answer) { *result = std::move(answer); })};
  // The answer must be there when `handle` returns; one that came later from another thread would
  // count as unanswered.
  if (!plugin.handle(call) || !result->has_value()) std::abort();
  return std::move(**result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so one worker thread serves every input instead of being started anew for each.
  static base::TaskPool pool(1);
  auto json = base::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!json.ok()) return 0;
  // Built afresh for each input, so resource ids and menus from one run cannot affect the next.
  MenuServices menu_services(pool);
  const auto plugin = commands::make_plugin(commands::menu_family(), menu_services.services);
  const auto caller = std::make_shared<SilentWebview>();

  auto made = run(*plugin, caller, "new", {{"kind", "Menu"}, {"options", nullptr}});
  const auto* made_text = std::get_if<bridge::JsonText>(&made);
  if (!made_text) std::abort();
  // The answer to `new` is a JSON array whose first element is the resource id.
  const auto rid = base::Json::parse(made_text->text)[0].get<commands::ResourceId>();
  auto menu = menu_services.resources.webview("main")->find_as<commands::MenuItem>(rid);

  auto appended =
      run(*plugin, caller, "append", {{"rid", rid}, {"kind", "Menu"}, {"items", *json}});
  const bool accepted = std::holds_alternative<bridge::JsonText>(appended);
  // The menu starts without children, so a refused append must leave zero. An accepted array of
  // three entries must give three children, and an accepted value that is not an array must give
  // none.
  const std::size_t expected = accepted && json->is_array() ? json->size() : 0;
  if (menu->children.size() != expected) std::abort();

  (void)run(*plugin, caller, "new", {{"kind", "Submenu"}, {"options", *json}});
  return 0;
}
