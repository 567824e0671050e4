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
#include "commands/resources/resource_tables.h"
#include "tests/support/recording_webview.h"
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
  // A window host that records what is asked of it and runs the deferred tasks on demand.
  struct RecordingHost final : WindowHost {
    base::Status open_window(const webhost::WindowAttributes& attributes,
                             bool with_webview) override {
      opened.push_back({attributes, with_webview});
      return {};
    }
    base::Status open_webview(const std::string& window_label,
                              const webhost::WindowAttributes& attributes,
                              const webhost::WebviewBounds& bounds) override {
      placed.push_back({window_label, attributes, bounds});
      return {};
    }
    base::Status move_webview(const std::string& label, const std::string& window_label) override {
      moved.push_back({label, window_label});
      return {};
    }
    bool child_webviews() const override { return child_webviews_on; }
    void later(std::function<void()> task) override { tasks.push_back(std::move(task)); }
    void run_later() {
      for (auto tasks_now = std::exchange(tasks, {}); auto& task : tasks_now) task();
    }

    struct Opened {
      webhost::WindowAttributes attributes;
      bool with_webview;
    };
    struct Placed {
      std::string window_label;
      webhost::WindowAttributes attributes;
      webhost::WebviewBounds bounds;
    };
    std::vector<Opened> opened;
    std::vector<Placed> placed;
    std::vector<std::pair<std::string, std::string>> moved;  // web view, window
    std::vector<std::function<void()>> tasks;
    bool child_webviews_on = false;
  };

  RecordingHost host;
  ResourceTables resources;
  AppFacts facts{"Velmora", "0.1.0", "com.velmora.desktop", std::nullopt};
  Services services{registry, hub, queue, pool, resources, facts, host};
  std::shared_ptr<RecordingWebview> caller = std::make_shared<RecordingWebview>("main");
};

}  // namespace commands
