#include "app/bridge_host.h"

#include <utility>
#include <variant>

#include "bridge/direct_call.h"
#include "bridge/document_binding.h"
#include "bridge/ipc_intake.h"
#include "bridge/ipc_request.h"
#include "bridge/page_scripts.h"
#include "bridge/post_message.h"
#include "bridge/script_template.h"
#include "webhost/platform_profile.h"

namespace app {

namespace {

// The web view as work made for one of its documents sees it: its scripts are bound to that
// document.
class DocumentHandle final : public bridge::WebviewHandle {
 public:
  DocumentHandle(std::shared_ptr<WebviewSlot> slot, std::uint64_t document)
      : slot_(std::move(slot)), document_(document) {}

  const std::string& label() const override { return slot_->label(); }
  std::string window_label() const override { return slot_->window_label(); }
  base::Status evaluate_script(std::string script) override {
    return slot_->evaluate_for_document(document_, std::move(script));
  }
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  void after_pending_scripts(std::function<void()> done) override {
    slot_->after_pending_scripts(std::move(done));
  }

 private:
  std::shared_ptr<WebviewSlot> slot_;
  std::uint64_t document_;
};

}  // namespace

base::Status WebviewSlot::evaluate_script(std::string script) {
  return queue_script(std::nullopt, std::move(script));
}

base::Status WebviewSlot::evaluate_for_document(std::uint64_t document, std::string script) {
  if (document != document_.load()) {
    return base::fail("the document of the web view " + label() + " was replaced");
  }
  return queue_script(document, std::move(script));
}

base::Status WebviewSlot::queue_script(std::optional<std::uint64_t> document, std::string script) {
  if (!alive()) return base::fail("the web view " + label() + " no longer exists");
  std::unique_lock lock(pending_mutex_);
  // A script right behind another script for the same document joins its evaluation;
  // anything else keeps its place.
  if (pending_.empty() || pending_.back().task || pending_.back().document != document) {
    pending_.push_back({{}, {}, document});
  }
  pending_.back().scripts.push_back(std::move(script));
  post_drain(lock);
  return {};
}

void WebviewSlot::after_pending_scripts(std::function<void()> done) {
  std::unique_lock lock(pending_mutex_);
  if (!pending_.empty() || drain_posted_ || std::this_thread::get_id() != loop_thread_.load()) {
    pending_.push_back({{}, std::move(done), std::nullopt});
    post_drain(lock);
    return;
  }
  lock.unlock();
  done();
}

void WebviewSlot::post_drain(std::unique_lock<std::mutex>& lock) {
  const bool posted = std::exchange(drain_posted_, true);
  lock.unlock();
  if (!posted) windows_.post([self = shared_from_this()] { self->drain(); });
}

void WebviewSlot::drain() {
  std::vector<PendingWork> work;
  {
    std::lock_guard lock(pending_mutex_);
    work.swap(pending_);
    drain_posted_ = false;
  }
  // What is asked for meanwhile queues behind this work and is drained by a later task. The
  // web view may be gone by now, and a document replaced, which is checked for each evaluation.
  for (auto& each : work) {
    if (each.task) {
      each.task();
      continue;
    }
    webhost::Webview* webview = webview_.load();
    if (webview == nullptr) continue;
    if (auto script = script_of(each.scripts, each.document)) webview->evaluate_script(*script);
  }
}

std::optional<std::string> WebviewSlot::script_of(std::vector<std::string>& scripts,
                                                  std::optional<std::uint64_t> document) const {
  if (!document) return bridge::joined_scripts(std::move(scripts));
  if (*document != document_.load()) return std::nullopt;
  std::lock_guard lock(document_mutex_);
  return bridge::document_bound_script(token_, bridge::joined_scripts(std::move(scripts)));
}

void WebviewSlot::begin_document(std::optional<base::Url> address) {
  const bool committed = address.has_value();
  std::string token = bridge::new_document_token();
  {
    std::lock_guard lock(document_mutex_);
    token_ = token;
    address_ = std::move(address);
  }
  document_.fetch_add(1);
  // Queued before anything made for the new document, which can only follow its commit.
  if (committed) (void)evaluate_script(bridge::adopt_document_script(token));
}

std::optional<base::Url> WebviewSlot::document_address() const {
  std::lock_guard lock(document_mutex_);
  return address_;
}

const SenderAddress& WebviewSlot::sender_address(const std::string& address) {
  if (last_sender_ && last_sender_->text == address) return *last_sender_;
  SenderAddress read{.text = address, .url = std::nullopt};
  if (auto url = base::parse_url(address)) {
    read.direct_origin = bridge::direct_call_origin(*url);
    read.url = std::move(url).value();
  }
  return last_sender_.emplace(std::move(read));
}

std::shared_ptr<bridge::WebviewHandle> WebviewSlot::current_document() {
  return std::make_shared<DocumentHandle>(shared_from_this(), document_.load());
}

std::string WebviewSlot::window_label() const {
  std::lock_guard lock(window_mutex_);
  return binding_.window_label;
}

void WebviewSlot::move_to_window(std::string label) {
  std::lock_guard lock(window_mutex_);
  binding_.window_label = std::move(label);
}

BridgeHost::BridgeHost(std::string invoke_key, const Context& context,
                       webhost::WindowSystem& windows, base::TaskPool& pool)
    : invoke_key_(std::move(invoke_key)), context_(context), windows_(windows), pool_(pool) {}

void BridgeHost::start(const bridge::PluginList& plugins) {
  dispatcher_ = std::make_unique<bridge::Dispatcher>(
      invoke_key_, context_.grants, plugins,
      bridge::make_origin_rules(webhost::host_profile(), context_.config.build.active_front_end()));
}

std::shared_ptr<WebviewSlot> BridgeHost::open_slot(WebviewBinding binding) {
  auto slot = std::make_shared<WebviewSlot>(std::move(binding), windows_);
  std::lock_guard lock(slots_mutex_);
  slots_[slot->label()] = slot;
  return slot;
}

std::shared_ptr<WebviewSlot> BridgeHost::find_slot(const std::string& webview_label) {
  std::lock_guard lock(slots_mutex_);
  auto found = slots_.find(webview_label);
  return found == slots_.end() ? nullptr : found->second;
}

void BridgeHost::close_slot(const std::string& webview_label) {
  std::shared_ptr<WebviewSlot> slot;
  {
    std::lock_guard lock(slots_mutex_);
    auto found = slots_.find(webview_label);
    if (found == slots_.end()) return;
    slot = found->second;
    slots_.erase(found);
  }
  slot->detach();
  events_->detach_webview(webview_label);
  queue_->discard(webview_label);
}

void BridgeHost::forget_document(const std::string& webview_label,
                                 std::optional<base::Url> address) {
  if (auto slot = find_slot(webview_label)) slot->begin_document(std::move(address));
  events_->forget_webview(webview_label);
  queue_->discard(webview_label);
}

void BridgeHost::close_all_slots() {
  std::map<std::string, std::shared_ptr<WebviewSlot>> slots;
  {
    std::lock_guard lock(slots_mutex_);
    slots.swap(slots_);
  }
  for (const auto& [label, slot] : slots) {
    slot->detach();
    events_->detach_webview(label);
  }
}

bridge::Caller BridgeHost::caller_for(const std::shared_ptr<WebviewSlot>& slot) const {
  // Named after the document current when the call arrives: what answers it is bound to that
  // document, and the call's origin is compared with that document's.
  return {slot->window_label(), slot->label(), slot->binding().schemes, slot->current_document(),
          slot->document_address()};
}

webhost::SchemeHandler BridgeHost::ipc_handler(const std::shared_ptr<WebviewSlot>& slot) {
  auto intake = std::make_shared<bridge::IpcIntake>(bridge::IpcIntake::Steps{
      [slot] { return slot->alive(); },
      [this](std::string_view key) { return dispatcher_->admits_key(key); },
      [this, slot]() -> bridge::IpcDispatch {
        return [this, caller = caller_for(slot)](bridge::CallRecord call,
                                                 bridge::AnswerFunction answer) {
          dispatcher_->dispatch(std::move(call), caller, std::move(answer));
        };
      },
      [this](bridge::IpcIntake::Work work) { pool_.post(std::move(work)); },
      [this](bridge::IpcIntake::Work work) { windows_.post(std::move(work)); },
  });
  return [intake = std::move(intake)](const webhost::SchemeRequest& request,
                                      webhost::SchemeResponder respond) {
    intake->handle(request, std::move(respond));
  };
}

std::function<void(std::string, std::string)> BridgeHost::post_message_handler(
    std::shared_ptr<WebviewSlot> slot) {
  return [this, slot = std::move(slot)](const std::string& message, const std::string& sender_url) {
    on_post_message(slot, message, sender_url);
  };
}

namespace {

// Carries one post-message answer to the page: a callback script, or a channel bound to
// the call's success callback for large results.
// The web view is the calling document's (Caller::webview): an answer reaches that document
// only.
struct DeliverAnswer {
  std::shared_ptr<bridge::WebviewHandle> webview;
  std::shared_ptr<bridge::ChannelDataQueue> queue;

  void operator()(bridge::EvaluateScript& script) const {
    (void)webview->evaluate_script(std::move(script.script));
  }
  void operator()(bridge::ChannelJson& json) const {
    (void)bridge::Channel::answer(json.callback, webview, queue)->send_json(std::move(json.text));
  }
  void operator()(bridge::ChannelBytes& bytes) const {
    (void)bridge::Channel::answer(bytes.callback, webview, queue)
        ->send_bytes(std::move(bytes.bytes));
  }
};

// Carries one direct-call answer: in the reply (bytes beside it), or over a channel bound to the
// call's success callback or in a callback script, with an empty reply. The reply goes from the
// loop after every script posted before it, as an evaluated answer would.
struct DeliverDirect {
  std::shared_ptr<bridge::WebviewHandle> webview;
  std::shared_ptr<bridge::ChannelDataQueue> queue;
  webhost::MessageReply reply;

  void operator()(bridge::DirectReply& answer) const { send(std::move(answer.text)); }
  void operator()(bridge::DirectBytes& answer) const {
    webview->after_pending_scripts([send_with_bytes = reply.send_with_bytes, id = answer.callback,
                                    bytes = std::move(answer.bytes)]() mutable {
      send_with_bytes(std::to_string(id), std::move(bytes));
    });
  }
  // A channel or a callback script, delivered as a post-message answer is.
  template <class Answer>
  void operator()(Answer& answer) const {
    DeliverAnswer{webview, queue}(answer);
    send("");
  }
  void send(std::string text) const {
    webview->after_pending_scripts(
        [send_text = reply.send, text = std::move(text)] { send_text(text); });
  }
};

}  // namespace

std::function<void(std::string, std::string, webhost::MessageReply)>
BridgeHost::direct_call_handler(std::shared_ptr<WebviewSlot> slot) {
  return [this, slot = std::move(slot)](const std::string& message, const std::string& sender_url,
                                        webhost::MessageReply reply) {
    on_direct_call(slot, message, sender_url, std::move(reply));
  };
}

// The call a message from the page carries, read with the post-message rules, and its sender;
// nothing when the web view is gone or the message is refused (the refusal goes to the page's
// console).
std::optional<BridgeHost::MessageCall> BridgeHost::read_message(
    const std::shared_ptr<WebviewSlot>& slot, const std::string& message,
    const std::string& sender_url) const {
  if (!slot->alive()) return std::nullopt;
  const SenderAddress& sender = slot->sender_address(sender_url);
  if (!sender.url) return std::nullopt;  // the web view always reports a parsable address
  auto parsed =
      bridge::parse_post_message(message, *sender.url, context_.config.build.max_body_bytes);
  if (!parsed) {
    (void)slot->evaluate_script(bridge::console_error_script(parsed.message()));
    return std::nullopt;
  }
  return MessageCall{sender, std::move(parsed).value()};
}

// Read with the post-message rules and dispatched like any call. The caller is named as the
// custom protocol would name it (the document's origin), unless the page's custom protocol is
// blocked: the call then stands in for a post-message and names the document as one does.
void BridgeHost::on_direct_call(const std::shared_ptr<WebviewSlot>& slot,
                                const std::string& message, const std::string& sender_url,
                                webhost::MessageReply reply) {
  auto read = read_message(slot, message, sender_url);
  if (!read) return;
  auto& call = read->call;
  const bridge::Caller caller = caller_for(slot);
  const DeliverDirect deliver{caller.webview, queue_, std::move(reply)};
  if (!call.custom_protocol_blocked) {
    const auto& origin = read->sender.direct_origin;
    if (!origin) {
      deliver.send(
          bridge::direct_reply(call.record.error, base::json_text(base::Json(origin.message()))));
      return;
    }
    call.record.page_url = origin.value();
  }
  const bridge::DirectReplyWay way{
      .custom_protocol_blocked = call.custom_protocol_blocked,
      .carries_bytes = static_cast<bool>(deliver.reply.send_with_bytes)};
  auto answer = [deliver, callback = call.record.callback, error = call.record.error,
                 way](bridge::CallResult result) {
    auto delivery = bridge::direct_call_delivery(callback, error, std::move(result), way);
    std::visit(deliver, delivery);
  };
  dispatcher_->dispatch(std::move(call.record), caller, std::move(answer));
}

void BridgeHost::on_post_message(const std::shared_ptr<WebviewSlot>& slot,
                                 const std::string& message, const std::string& sender_url) {
  auto read = read_message(slot, message, sender_url);
  if (!read) return;
  auto& call = read->call;
  const bridge::Caller caller = caller_for(slot);
  auto answer = [webview = caller.webview, queue = queue_, command = call.record.command,
                 blocked = call.custom_protocol_blocked, callback = call.record.callback,
                 error = call.record.error](bridge::CallResult result) {
    auto delivery =
        bridge::post_message_delivery(command, blocked, callback, error, std::move(result));
    std::visit(DeliverAnswer{webview, queue}, delivery);
  };
  dispatcher_->dispatch(std::move(call.record), caller, std::move(answer));
}

}  // namespace app
