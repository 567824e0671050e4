/*
 * Turns host messages into scripts that run a callback in the page, either with the value written
 * into the script or, for a large value, with a fetch of data parked in a queue. A send takes its
 * index from the channel's counter, picks the way by payload size and evaluates one script in the
 * web view. The queue has its own mutex and ties a parked payload to a web view label, which a
 * taker has to match. The readers at the end turn a call's argument into a channel id or an open
 * page channel.
 */
#include "bridge/channel.h"

#include <charconv>
#include <initializer_list>
#include <utility>

#include "bridge/args.h"
#include "bridge/protocol_names.h"
#include "bridge/script_template.h"
#include "webhost/json_decode.h"

namespace bridge {

namespace {

// The parts are views, so temporaries such as a std::to_string result may be passed directly: they
// live until the full expression that calls this ends.
std::string concat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

// "window.__CORVANE_INTERNALS__.runCallback(C, X)"
std::string callback_script(std::uint32_t id, std::string_view argument) {
  return concat({kRunCallbackFunction, "(", std::to_string(id), ", ", argument, ")"});
}

// The page-side form of a payload that is delivered by script.
std::string script_value(const ChannelPayload& payload) {
  // JSON text goes into the script unquoted and is evaluated as a JavaScript expression; bytes are
  // rebuilt as an ArrayBuffer, the type the callback gets for them.
  if (const auto* json = std::get_if<JsonText>(&payload)) return json->text;
  return "new Uint8Array(" + bytes_json_array(std::get<Bytes>(payload)) + ").buffer";
}

// Both limits are inclusive: 8191 bytes of JSON go by script and 8192 are parked; for raw bytes
// the step is from 1023 to 1024.
bool fits_in_script(const ChannelPayload& payload) {
  if (const auto* json = std::get_if<JsonText>(&payload)) {
    return json->text.size() <= kMaxScriptJsonBytes;
  }
  return std::get<Bytes>(payload).size() <= kMaxScriptByteMessage;
}

// Asks the page to fetch data id `data_id`, then runs `on_response` (a script text that
// names the fetched value `response`).
std::string fetch_script(std::uint32_t data_id, std::string_view on_response) {
  // The data id travels in a header and the call's body is null. `on_response` is pasted in as
  // code, so it sees the arrow function's `response`; a failed fetch ends up in the page's
  // console.
  return concat({"window.", kInternalsGlobal, ".invoke('", kFetchChannelDataCommand,
                 "', null, { headers: { '", kChannelIdHeader, "': '", std::to_string(data_id),
                 "' } }).then((response) => ", on_response, ").catch(console.error)"});
}

base::Error invalid_channel_value(std::string_view value) {
  return base::fail("invalid channel value `" + std::string(value) +
                    "`, expected a string in the `" + std::string(kChannelValuePrefix) +
                    "ID` format");
}

}  // namespace

std::uint32_t ChannelDataQueue::park(std::string webview_label, ChannelPayload payload) {
  std::lock_guard lock(mutex_);
  while (parked_.contains(next_id_)) ++next_id_;
  // The counter is unsigned and wraps from 4294967295 to 0, which is why the loop above has to
  // step over ids still in the map.
  const std::uint32_t id = next_id_++;
  parked_.emplace(id, Parked{std::move(webview_label), std::move(payload)});
  return id;
}

std::optional<ChannelPayload> ChannelDataQueue::take(std::uint32_t id,
                                                     std::string_view webview_label) {
  std::lock_guard lock(mutex_);
  const auto it = parked_.find(id);
  // An unknown id and a payload of another web view give the same empty result, so the caller
  // cannot tell them apart.
  if (it == parked_.end() || it->second.webview_label != webview_label) return std::nullopt;
  // The payload is moved out before the erase destroys its entry. A second take of the same id
  // finds nothing.
  ChannelPayload payload = std::move(it->second.payload);
  parked_.erase(it);
  return payload;
}

void ChannelDataQueue::discard(std::string_view webview_label) {
  std::lock_guard lock(mutex_);
  // The map is keyed by data id, so this walks all entries. The counter is not reset, so a late
  // fetch of a dropped id does not meet a newly parked payload.
  std::erase_if(parked_,
                [&](const auto& entry) { return entry.second.webview_label == webview_label; });
}

Channel::Channel(ChannelKind kind, std::uint32_t id, std::shared_ptr<WebviewHandle> webview,
                 std::shared_ptr<ChannelDataQueue> queue)
    : kind_(kind), id_(id), webview_(std::move(webview)), queue_(std::move(queue)) {}

// The end marker of a page channel; the page unregisters once every earlier message has
// arrived. A web view that is gone by now has nobody left to tell.
Channel::~Channel() {
  if (kind_ != ChannelKind::Page) return;
  // No other handle is left here, so the count is final. After three messages with indexes 0, 1
  // and 2 the marker carries index 3.
  const std::string marker = "{ end: true, index: " + std::to_string(sent_.load()) + " }";
  (void)webview_->evaluate_script(callback_script(id_, marker));
}

std::shared_ptr<Channel> Channel::page(std::uint32_t id, std::shared_ptr<WebviewHandle> webview,
                                       std::shared_ptr<ChannelDataQueue> queue) {
  return std::make_shared<Channel>(ChannelKind::Page, id, std::move(webview), std::move(queue));
}

std::shared_ptr<Channel> Channel::answer(std::uint32_t callback,
                                         std::shared_ptr<WebviewHandle> webview,
                                         std::shared_ptr<ChannelDataQueue> queue) {
  return std::make_shared<Channel>(ChannelKind::Answer, callback, std::move(webview),
                                   std::move(queue));
}

base::Status Channel::send_json(std::string json_text) {
  return send(JsonText{std::move(json_text)});
}

// The script that runs a page channel's callback for each message of a batch. A message that
// is not in the array (a hole: it was parked) is skipped; its own fetch delivers it.
constexpr std::string_view kBatchDelivery =
    "(function (run, id, first, messages) { for (let i = 0; i < messages.length; i++) {"
    " if (!(i in messages)) continue;"
    " try { run(id, { message: messages[i], index: first + i }); } catch (_) {} } })(";

base::Status Channel::send_json_batch(std::vector<std::string> json_texts) {
  // The batch script hands the callback { message, index } objects, which an answer channel must
  // not send, so its messages go one by one. An empty list succeeds without a script.
  if (kind_ == ChannelKind::Answer || json_texts.size() < 2) {
    for (auto& text : json_texts) {
      if (auto sent = send_json(std::move(text)); !sent) return sent;
    }
    return {};
  }
  // One atomic step reserves the whole run of indexes, so a concurrent send cannot land inside it.
  // With the counter at 5 and three messages, the batch owns 5, 6 and 7 and the counter moves to
  // 8.
  const std::uint64_t first = sent_.fetch_add(json_texts.size());
  std::string parked;
  std::string messages = "[";
  for (std::size_t i = 0; i < json_texts.size(); ++i) {
    // The comma is written even when the message is parked, which keeps array position i in step
    // with index first + i. If the middle one of three is too large, the array reads [a,,c] and
    // the script delivers positions 0 and 2.
    if (i > 0) messages += ',';
    JsonText payload{std::move(json_texts[i])};
    if (fits_in_script(payload)) {
      messages += payload.text;
    } else {
      parked.append(park_and_fetch(std::move(payload), first + i)).append(";\n");
    }
  }
  messages += ']';
  // The closing parenthesis here completes the function call that kBatchDelivery leaves open after
  // its "(".
  std::string script = concat({kBatchDelivery, kRunCallbackFunction, ", ", std::to_string(id_),
                               ", ", std::to_string(first), ", ", messages, ");\n"});
  // The fetches follow as statements of their own, so a single evaluation both delivers the small
  // messages and starts the fetches.
  script += parked;
  return webview_->evaluate_script(std::move(script));
}

base::Status Channel::send_bytes(Bytes bytes) {
  return send(std::move(bytes));
}

base::Status Channel::send(ChannelPayload payload) {
  const std::uint64_t index = sent_.fetch_add(1);
  // Only the chosen branch is evaluated, so the payload is moved from just when it is parked.
  std::string script = fits_in_script(payload) ? deliver_directly(payload, index)
                                               : park_and_fetch(std::move(payload), index);
  return webview_->evaluate_script(std::move(script));
}

std::string Channel::deliver_directly(const ChannelPayload& payload, std::uint64_t index) const {
  return callback_script(id_, message(script_value(payload), index));
}

std::string Channel::park_and_fetch(ChannelPayload payload, std::uint64_t index) const {
  // Parking comes before the script exists, so the data is in the queue by the time the page can
  // ask for it.
  const std::uint32_t data_id = queue_->park(webview_->label(), std::move(payload));
  return fetch_script(data_id, callback_script(id_, message("response", index)));
}

// What the page callback receives: { message, index } on a page channel, the bare value
// on an answer channel.
std::string Channel::message(std::string_view value, std::uint64_t index) const {
  if (kind_ == ChannelKind::Answer) return std::string(value);
  return "{ message: " + std::string(value) + ", index: " + std::to_string(index) + " }";
}

std::optional<std::uint32_t> parse_decimal_u32(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no sign of its own, so a second "+" or a "-" fails here.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Requiring the parse to stop at the end refuses "12a", and the error code catches overflow such
  // as "4294967296". "+7" gives 7.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> parse_channel_value(std::string_view text) {
  if (!text.starts_with(kChannelValuePrefix)) return std::nullopt;
  return parse_decimal_u32(text.substr(kChannelValuePrefix.size()));
}

base::Result<std::shared_ptr<Channel>> read_channel_arg(const Invocation& call,
                                                        std::string_view key,
                                                        std::shared_ptr<ChannelDataQueue> queue) {
  auto id = read_channel_id(call, key);
  if (!id) return id.error();
  // The channel is opened only after the id has been read, so a bad argument creates none and no
  // end marker goes out.
  return Channel::page(*id, call.webview, std::move(queue));
}

base::Result<std::uint32_t> read_channel_id(const Invocation& call, std::string_view key) {
  const auto value = find_required_arg(call, key);
  if (!value) return value.error();
  // The first dereference opens the result, the second the pointer, which is not null because an
  // absent key has already failed. A JSON null does get here and is refused as not a string.
  const base::Json& json = **value;
  if (!json.is_string()) {
    return invalid_args(call.command, key, webhost::invalid_type(json, "a string").message);
  }
  const auto& text = json.get_ref<const std::string&>();
  const auto id = parse_channel_value(text);
  if (!id) return invalid_channel_value(text);
  return *id;
}

}  // namespace bridge
