#pragma once
// The bridge as the application runs it: the dispatcher over the grant table and the
// plugins, the channel data queue and the event hub, and per web view the "ipc" scheme
// handler, the post-message handler and the handle through which commands reach it.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/context.h"
#include "base/task_pool.h"
#include "base/url.h"
#include "bridge/channel.h"
#include "bridge/dispatch.h"
#include "bridge/events.h"
#include "bridge/plugin_list.h"
#include "bridge/post_message.h"
#include "webhost/webview.h"
#include "webhost/window_system.h"

namespace app {

// Which window and web view a bridge endpoint serves, and the web view's custom schemes.
struct WebviewBinding {
  std::string window_label;
  std::string webview_label;
  std::vector<std::string> schemes;
};

// The address a web view reported as the sender of a message, as the bridge reads it. A
// document's messages come from one address, one after another, so the slot keeps the last one
// read rather than parse it for every call.
struct SenderAddress {
  std::string text;
  std::optional<base::Url> url;  // nothing when the text is no address
  // The origin a direct call from the address is named by, or why it has none.
  base::Result<base::Url> direct_origin = base::Error{};
};

// Holds a web view while it exists; commands and channels reach it from any thread. It numbers
// the web view's documents (bridge/document_binding.h): scripts made for a document are
// dropped once another has replaced it.
class WebviewSlot final : public bridge::WebviewHandle,
                          public std::enable_shared_from_this<WebviewSlot> {
 public:
  WebviewSlot(WebviewBinding binding, webhost::WindowSystem& windows)
      : binding_(std::move(binding)), windows_(windows) {}

  const std::string& label() const override { return binding_.webview_label; }
  std::string window_label() const override;
  // Both queue their work for the loop, from any thread, in the order they are called; the
  // loop runs it in that order, and scripts queued one after another go to the web view as
  // one evaluation (a burst of events costs the page one script, not one each). A task asked
  // for on the loop's thread while nothing of this web view waits runs at once, as nothing
  // asked for before it is left to wait for (a direct call's reply goes without a loop turn).
  // A script queued here runs in whatever document is current when the loop hands it over.
  base::Status evaluate_script(std::string script) override;
  void after_pending_scripts(std::function<void()> done) override;
  // The web view now lives in the window `label`.
  void move_to_window(std::string label);

  // The number of the web view's current document; 0 before the first commit.
  std::uint64_t document() const { return document_.load(); }
  // The address of the current document as the web view reported it at its commit.
  std::optional<base::Url> document_address() const;
  // On the loop: a new document (`address`) has committed, or the old one has ended with its
  // web process (no address). Work made for earlier documents is dropped from now on, and
  // the new document is told its token before anything made for it.
  void begin_document(std::optional<base::Url> address);
  // The web view as seen by work made for the current document: its scripts run only while
  // that document is the web view's current one, and fail once it is not.
  std::shared_ptr<bridge::WebviewHandle> current_document();
  // Queues `script` for the document numbered `document`, as evaluate_script does; it fails
  // at once when that document is already replaced, and is dropped on the loop when it is
  // replaced by the time the loop hands it over.
  base::Status evaluate_for_document(std::uint64_t document, std::string script);

  // On the loop: `address`, reported as a message's sender, read (see SenderAddress).
  const SenderAddress& sender_address(const std::string& address);

  const WebviewBinding& binding() const { return binding_; }
  // On the loop's thread, which the slot then knows as its own.
  void attach(webhost::Webview* webview) {
    loop_thread_.store(std::this_thread::get_id());
    webview_.store(webview);
  }
  void detach() { webview_.store(nullptr); }
  bool alive() const { return webview_.load() != nullptr; }

 private:
  // One piece of queued work: scripts evaluated together, or a task. Scripts made for a
  // document carry its number.
  struct PendingWork {
    std::vector<std::string> scripts;
    std::function<void()> task;
    std::optional<std::uint64_t> document;
  };

  base::Status queue_script(std::optional<std::uint64_t> document, std::string script);
  // Releases `lock` (on pending_mutex_), then posts the task that drains pending_, unless one
  // is posted and has not started yet: the loop is called with no lock held.
  void post_drain(std::unique_lock<std::mutex>& lock);
  // On the loop: runs the work queued so far.
  void drain();
  // On the loop: the text handed to the web view for `work`, or nothing when it was made for
  // a document that is gone.
  std::optional<std::string> script_of(std::vector<std::string>& scripts,
                                       std::optional<std::uint64_t> document) const;

  WebviewBinding binding_;
  mutable std::mutex window_mutex_;  // guards binding_.window_label
  webhost::WindowSystem& windows_;
  std::atomic<webhost::Webview*> webview_{nullptr};
  std::mutex pending_mutex_;  // guards pending_ and drain_posted_
  std::vector<PendingWork> pending_;
  bool drain_posted_ = false;
  std::atomic<std::thread::id> loop_thread_;
  std::atomic<std::uint64_t> document_{0};
  mutable std::mutex document_mutex_;  // guards token_ and address_
  std::string token_;
  std::optional<base::Url> address_;
  std::optional<SenderAddress> last_sender_;  // the loop's alone
};

class BridgeHost {
 public:
  // Large ipc request bodies are parsed on `pool`.
  BridgeHost(std::string invoke_key, const Context& context, webhost::WindowSystem& windows,
             base::TaskPool& pool);

  // Starts dispatching over the plugin list, once every plugin is registered.
  void start(const bridge::PluginList& plugins);

  // The slot of a web view about to be created, and its two transports.
  std::shared_ptr<WebviewSlot> open_slot(WebviewBinding binding);
  webhost::SchemeHandler ipc_handler(const std::shared_ptr<WebviewSlot>& slot);
  std::function<void(std::string, std::string)> post_message_handler(
      std::shared_ptr<WebviewSlot> slot);
  // Answers the web view's direct calls (bridge/direct_call.h) through their replies.
  std::function<void(std::string, std::string, webhost::MessageReply)> direct_call_handler(
      std::shared_ptr<WebviewSlot> slot);
  // The slot of the web view `webview_label`, or null.
  std::shared_ptr<WebviewSlot> find_slot(const std::string& webview_label);
  // The web view is gone: its slot empties, and its event listeners and parked channel data
  // are dropped.
  void close_slot(const std::string& webview_label);
  // Every slot empties (the application exits).
  void close_all_slots();
  // A new document (at `address`) has replaced the web view's old one, or the old one ended
  // with its web process (no address): the old document's event listeners and parked channel
  // data are dropped, and so is everything still to be delivered to it.
  void forget_document(const std::string& webview_label, std::optional<base::Url> address);

  bridge::EventHub& events() { return *events_; }
  const std::shared_ptr<bridge::ChannelDataQueue>& channel_queue() const { return queue_; }

 private:
  struct MessageCall {
    const SenderAddress& sender;
    bridge::PostMessageCall call;
  };

  bridge::Caller caller_for(const std::shared_ptr<WebviewSlot>& slot) const;
  std::optional<MessageCall> read_message(const std::shared_ptr<WebviewSlot>& slot,
                                          const std::string& message,
                                          const std::string& sender_url) const;
  void on_post_message(const std::shared_ptr<WebviewSlot>& slot, const std::string& message,
                       const std::string& sender_url);
  void on_direct_call(const std::shared_ptr<WebviewSlot>& slot, const std::string& message,
                      const std::string& sender_url, webhost::MessageReply reply);

  std::string invoke_key_;
  const Context& context_;
  webhost::WindowSystem& windows_;
  base::TaskPool& pool_;
  std::shared_ptr<bridge::ChannelDataQueue> queue_ = std::make_shared<bridge::ChannelDataQueue>();
  std::shared_ptr<bridge::EventHub> events_ = std::make_shared<bridge::EventHub>();
  std::unique_ptr<bridge::Dispatcher> dispatcher_;
  std::mutex slots_mutex_;
  std::map<std::string, std::shared_ptr<WebviewSlot>> slots_;
};

}  // namespace app
