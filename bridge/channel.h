#pragma once
// Channels: ordered streams of messages from the host to one page callback.
//
// A page channel is made from a channel value the page passed as a command argument
// ("__CHANNEL__:" + the callback id of the page's channel dispatcher). Each message goes
// out as { message, index }, and when the host lets go of its last handle the page gets
// { end: true, index: N }, N being the number of messages sent. An answer channel carries
// a large answer of the post-message transport to a call's success callback: the same
// delivery, but the page sees the bare value and no end marker.
//
// Small messages are delivered by evaluating a callback script in the web view. Large
// ones are parked in the run's channel data queue and the page is told to fetch them
// with "plugin:__CORVANE_CHANNEL__|fetch", which moves bulk data without a script.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/result.h"
#include "bridge/call.h"
#include "bridge/plugin.h"
#include "bridge/webview_handle.h"

namespace bridge {

// A parked message as it was sent: JSON text or bytes.
using ChannelPayload = std::variant<JsonText, Bytes>;

// The run's parked payloads by data id, each kept for the web view it was parked for.
// Data ids count up from 0; an id whose payload is still parked is skipped when the
// counter comes round to it again, so a late fetch never receives another payload.
class ChannelDataQueue {
 public:
  // Stores `payload` for the web view labelled `webview_label`; returns its data id.
  std::uint32_t park(std::string webview_label, ChannelPayload payload);

  // Removes and returns the payload parked under `id`, provided it was parked for the
  // web view labelled `webview_label`. A payload of another web view stays parked.
  std::optional<ChannelPayload> take(std::uint32_t id, std::string_view webview_label);

  // Drops every payload parked for the web view labelled `webview_label`: its document was
  // replaced or the web view is gone, so nothing will fetch them.
  void discard(std::string_view webview_label);

 private:
  struct Parked {
    std::string webview_label;
    ChannelPayload payload;
  };

  std::mutex mutex_;
  std::uint32_t next_id_ = 0;  // guarded by mutex_
  std::unordered_map<std::uint32_t, Parked> parked_;
};

enum class ChannelKind {
  Page,    // from a channel value; { message, index } and an end marker
  Answer,  // bound to a call's success callback; bare values, no end marker
};

// The host side of a channel. Channels are shared through std::shared_ptr; a page
// channel delivers its end marker when the last handle is released. Sends may come from
// any thread; each takes the next message index, and the page restores their order.
class Channel {
 public:
  // `webview` and `queue` must not be null.
  Channel(ChannelKind kind, std::uint32_t id, std::shared_ptr<WebviewHandle> webview,
          std::shared_ptr<ChannelDataQueue> queue);
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  static std::shared_ptr<Channel> page(std::uint32_t id, std::shared_ptr<WebviewHandle> webview,
                                       std::shared_ptr<ChannelDataQueue> queue);
  static std::shared_ptr<Channel> answer(std::uint32_t callback,
                                         std::shared_ptr<WebviewHandle> webview,
                                         std::shared_ptr<ChannelDataQueue> queue);

  std::uint32_t id() const { return id_; }
  ChannelKind kind() const { return kind_; }
  const std::shared_ptr<WebviewHandle>& webview() const { return webview_; }

  // Delivers one message. Fails only when the delivery script could not be evaluated;
  // the message index is used up all the same.
  base::Status send_json(std::string json_text);
  // Delivers JSON messages in order, all that fit in a script by one script: the page's
  // callback runs for each in turn, and one that throws keeps none of the others from it.
  // Larger ones are parked as send_json parks them. Fails as send_json does; every index is
  // used up all the same.
  base::Status send_json_batch(std::vector<std::string> json_texts);
  base::Status send_bytes(Bytes bytes);
  base::Status send(ChannelPayload payload);

 private:
  std::string deliver_directly(const ChannelPayload& payload, std::uint64_t index) const;
  std::string park_and_fetch(ChannelPayload payload, std::uint64_t index) const;
  std::string message(std::string_view value, std::uint64_t index) const;

  ChannelKind kind_;
  std::uint32_t id_;
  std::shared_ptr<WebviewHandle> webview_;
  std::shared_ptr<ChannelDataQueue> queue_;
  std::atomic<std::uint64_t> sent_{0};
};

// Payloads up to these sizes are delivered by script; larger ones are parked.
inline constexpr std::size_t kMaxScriptJsonBytes = 8191;
inline constexpr std::size_t kMaxScriptByteMessage = 1023;

// A decimal unsigned 32-bit number with an optional leading "+"; nothing for any other
// text (empty, other characters, out of range).
std::optional<std::uint32_t> parse_decimal_u32(std::string_view text);

// The id of a channel value "__CHANNEL__:" + decimal u32, or nothing when the text is
// not of that form.
std::optional<std::uint32_t> parse_channel_value(std::string_view text);

// Reads the channel argument `key` of a call: the id of the page channel it names. The
// failure text is the call's whole failure value: the invalid-args text when the argument is
// missing or not a string, the invalid channel value text when the string is not a channel
// value.
base::Result<std::uint32_t> read_channel_id(const Invocation& call, std::string_view key);

// Reads the channel argument `key` of a call and opens a page channel on the calling web
// view. The failure text is the call's whole failure value: the invalid-args text when
// the argument is missing or not a string, the invalid channel value text when the
// string is not a channel value.
base::Result<std::shared_ptr<Channel>> read_channel_arg(const Invocation& call,
                                                        std::string_view key,
                                                        std::shared_ptr<ChannelDataQueue> queue);

}  // namespace bridge
