#pragma once
// One call as a command handler sees it, the services the application lends to every
// handler, and the state a family's handlers share.

#include <functional>
#include <memory>
#include <string>

#include "base/result.h"
#include "base/task_pool.h"
#include "bridge/channel.h"
#include "bridge/events.h"
#include "bridge/plugin.h"
#include "webhost/address_opener.h"
#include "webhost/window_attributes.h"
#include "webhost/window_registry.h"
#include "webhost/window_state.h"

namespace commands {

class ResourceTables;  // commands/resources/resource_tables.h
struct AppFacts;       // commands/app/app_facts.h
class MenuBars;        // commands/menu/menu_bars.h

// What the application does for commands that make windows and web views or end them. It
// wires every web view it makes as it wires its own (page scripts, transports, events).
// Called on the loop thread.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  // Creates a window from the attributes, with a web view of the same label when
  // `with_webview` is set, registers both and announces them with their created events.
  virtual base::Status open_window(const webhost::WindowAttributes& attributes,
                                   bool with_webview) = 0;
  // Creates a further web view inside the window `window_label`, at `bounds` in its client
  // area, from the attributes' label, address and web view settings.
  virtual base::Status open_webview(const std::string& window_label,
                                    const webhost::WindowAttributes& attributes,
                                    const webhost::WebviewBounds& bounds) = 0;
  // Moves the web view `label` into the window `window_label`, keeping its page; the
  // caller has checked both exist. From then on its calls come from that window.
  virtual base::Status move_webview(const std::string& label, const std::string& window_label) = 0;
  // Whether this build lets the page add web views to existing windows (open_webview).
  virtual bool child_webviews() const = 0;
  // Runs `task` on the loop thread after the current call has been answered (closing a
  // window from inside a call of its own web view must wait until the call is over).
  virtual void later(std::function<void()> task) = 0;
};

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
  // Opens and moves windows and web views for the window and web view commands.
  WindowHost& host;
  // The menu channel table and the menus windows show.
  MenuBars& menus;
  // The platform's way of handing addresses to the desktop; null where there is none.
  std::shared_ptr<webhost::AddressOpener> opener = {};
};

// What the handlers of one family share for the run (the shell's child table and open
// validator): made with the family's plugin (Family::make_state in commands/command.h) and
// read through Call::state.
class FamilyState {
 public:
  virtual ~FamilyState() = default;
  // The document of the web view `webview` has ended (replaced by a navigation, or the web
  // view closed).
  virtual void document_ended(const std::string& /*webview*/) {}
  // The application is ending.
  virtual void application_ending() {}
};

class Call {
 public:
  Call(bridge::Invocation& invocation, const Services& services, FamilyState* state = nullptr)
      : invocation_(invocation), services_(services), state_(state) {}

  bridge::Invocation& invocation() { return invocation_; }
  const bridge::Invocation& invocation() const { return invocation_; }
  const Services& services() const { return services_; }
  bridge::Resolver& resolver() { return invocation_.resolver; }
  // The web view that made the call; null only when it is already gone.
  const std::shared_ptr<bridge::WebviewHandle>& webview() const { return invocation_.webview; }
  // The state of the call's family, of the type its make_state makes; only for a family
  // that has one.
  template <class State>
  State& state() const {
    return static_cast<State&>(*state_);
  }

 private:
  bridge::Invocation& invocation_;
  const Services& services_;
  FamilyState* state_;
};

}  // namespace commands
