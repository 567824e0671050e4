#pragma once
// One call as a command handler sees it, and the services the application lends to every
// handler.

#include <memory>

#include "base/task_pool.h"
#include "bridge/channel.h"
#include "bridge/events.h"
#include "bridge/plugin.h"
#include "webhost/window_registry.h"

namespace commands {

class ResourceTables;  // commands/resources/resource_tables.h
struct AppFacts;       // commands/app/app_facts.h

// What the application lends to every handler. Every member outlives the plugins.
struct Services {
  webhost::WindowRegistry& windows;
  bridge::EventHub& events;
  std::shared_ptr<bridge::ChannelDataQueue> channels;
  base::TaskPool& pool;
  // The resource tables of the web views, the windows and the application.
  ResourceTables& resources;
  // What the configuration says about the application.
  const AppFacts& app;
};

class Call {
 public:
  Call(bridge::Invocation& invocation, const Services& services)
      : invocation_(invocation), services_(services) {}

  bridge::Invocation& invocation() { return invocation_; }
  const bridge::Invocation& invocation() const { return invocation_; }
  const Services& services() const { return services_; }
  bridge::Resolver& resolver() { return invocation_.resolver; }
  // The web view that made the call; null only when it is already gone.
  const std::shared_ptr<bridge::WebviewHandle>& webview() const { return invocation_.webview; }

 private:
  bridge::Invocation& invocation_;
  const Services& services_;
};

}  // namespace commands
