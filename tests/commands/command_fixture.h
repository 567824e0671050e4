#pragma once
// What command tests share: the services a handler gets, a web view that records the scripts
// evaluated in it, and a way to run one command of a plugin and read its answer.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/task_pool.h"
#include "bridge/call.h"
#include "bridge/channel.h"
#include "bridge/events.h"
#include "commands/app/app_facts.h"
#include "commands/command.h"
#include "commands/menu/menu_bars.h"
#include "commands/resources/resource_tables.h"
#include "tests/support/recording_webview.h"
#include "tests/support/recording_window_host.h"
#include "webhost/window_registry.h"

namespace commands {

using support::RecordingWebview;

// One command's answer: whether the plugin knew the command, and what it answered.
struct Answer {
  bool handled = false;
  std::optional<bridge::CallResult> result;

  std::string ok_text() const {
    const auto* json = result ? std::get_if<bridge::JsonText>(&*result) : nullptr;
    return json ? json->text : "(no JSON answer)";
  }
  std::string error_text() const {
    const auto* failure = result ? std::get_if<bridge::Failure>(&*result) : nullptr;
    return failure && failure->value.is_string() ? failure->value.get<std::string>()
                                                 : "(no failure)";
  }
};

class CommandTest : public ::testing::Test {
 protected:
  // Runs `command` of `plugin` as the web view `from` (the caller when null) would.
  Answer call(const bridge::Plugin& plugin, const std::string& command, bridge::Body body,
              webhost::HeaderList headers = {},
              std::shared_ptr<bridge::WebviewHandle> from = nullptr) {
    auto answer = std::make_shared<Answer>();
    bridge::Invocation invocation{command,
                                  std::move(body),
                                  std::move(headers),
                                  {},
                                  from ? std::move(from) : caller,
                                  bridge::Resolver([answer](bridge::CallResult result) {
                                    answer->result = std::move(result);
                                  })};
    answer->handled = plugin.handle(invocation);
    return *answer;
  }

  webhost::WindowRegistry registry;
  bridge::EventHub hub;
  std::shared_ptr<bridge::ChannelDataQueue> queue = std::make_shared<bridge::ChannelDataQueue>();
  base::TaskPool pool;
  support::RecordingWindowHost host;
  ResourceTables resources;
  AppFacts facts{"Velmora", "0.1.0", "com.velmora.desktop", std::nullopt};
  std::shared_ptr<MenuBars> menus = std::make_shared<MenuBars>(
      registry, [this](std::function<void()> task) { host.later(std::move(task)); });
  Services services{registry, hub, queue, pool, resources, facts, host, *menus};
  std::shared_ptr<RecordingWebview> caller = std::make_shared<RecordingWebview>("main");
};

}  // namespace commands
