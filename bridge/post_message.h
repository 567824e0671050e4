#pragma once
// The post-message transport: a document whose custom-protocol call failed sends each
// call as one JSON string through the web view's message channel,
//   {"cmd", "callback", "error", "payload", "options"?, "__CORVANE_INVOKE_KEY__"},
// and receives the answer as a script evaluated in the page, or through a channel bound
// to the call's success callback when the answer is a large JSON container or bytes.
//
// The message text comes from the page; a message that cannot be read is answered only
// with console_error_script and never dispatched.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.h"
#include "base/url.h"
#include "bridge/call.h"

namespace bridge {

struct PostMessageCall {
  CallRecord record;  // body = payload (JSON), headers = options.headers
  // The page reported that the custom protocol failed for its document, so answers
  // must not be fetched over it.
  bool custom_protocol_blocked = false;
};

// Reads a message sent by the document at `sender_url`. A text longer than `max_bytes`
// is refused before it is parsed (webhost::message_too_large_text). An options.headers
// entry whose name is not an HTTP token or whose value is not tab and visible ASCII gives
// "invalid header `NAME` `VALUE`".
base::Result<PostMessageCall> parse_post_message(std::string_view message_text,
                                                 const base::Url& sender_url,
                                                 std::size_t max_bytes);

// "console.error(" + the text as a JSON string + ")".
std::string console_error_script(std::string_view error_text);

// How one answer reaches the page.
struct EvaluateScript {
  std::string script;
  bool operator==(const EvaluateScript&) const = default;
};
// Send over an answer channel bound to `callback`.
struct ChannelJson {
  uint32_t callback = 0;
  std::string text;
  bool operator==(const ChannelJson&) const = default;
};
struct ChannelBytes {
  uint32_t callback = 0;
  Bytes bytes;
  bool operator==(const ChannelBytes&) const = default;
};
using PostMessageDelivery = std::variant<EvaluateScript, ChannelJson, ChannelBytes>;

// The delivery of a call's result. Failures run the error callback. A channel is used
// for JSON objects and arrays and for bytes, unless the command is the channel fetch
// itself or the custom protocol is blocked (a channel's large payloads are fetched over
// it); everything else runs the success callback with the JSON text, bytes as an
// ArrayBuffer (array_buffer_expression).
PostMessageDelivery post_message_delivery(const std::string& command, bool custom_protocol_blocked,
                                          uint32_t callback, uint32_t error, CallResult result);

// "window.__CORVANE_INTERNALS__.runCallback(" + id + ", " + A + ")", where A is the JSON
// text itself, or its JSON.parse('...') form for objects and arrays above
// kJsonParseAboveBytes, which script engines read faster than a large literal.
std::string callback_script(uint32_t id, std::string_view json);

inline constexpr std::size_t kJsonParseAboveBytes = 10240;
// The JSON.parse form is used only while it stays shorter than this, the longest string
// a script engine is sure to hold.
inline constexpr std::size_t kJsonParseFormLimit = (std::size_t{1} << 30) - 2;

// Whether a JSON object or array of `json_size` bytes, whose JSON.parse form would be
// `wrapped_size` characters long, is passed in that form.
bool use_json_parse_form(std::size_t json_size, std::size_t wrapped_size);

}  // namespace bridge
