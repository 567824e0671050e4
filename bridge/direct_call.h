#pragma once
// The direct path, on web views that answer a message with a reply: the page sends the same
// message as over post-message (bridge/post_message.h) and gets the answer back as the reply,
// "<callback id> <JSON text>", which the page hands to that callback parsed.
//
// While the custom protocol works for its document, the page uses it only for calls whose body
// is small JSON without extra headers; raw bytes, large bodies and channel fetches keep the
// custom protocol. Once the custom protocol has failed for its document (the call says so, as
// post-message calls do), the page sends every call this way.
//
// Where the reply can carry bytes beside its text (DirectReplyWay::carries_bytes), every answer
// comes back in it: JSON of any length, and bytes as "<callback id>" with the bytes, which the
// page gets as an ArrayBuffer. Elsewhere JSON up to kMaxDirectReplyJsonBytes rides the reply,
// and longer JSON and bytes travel over a channel bound to the success callback, whose data
// the page fetches, with an empty reply; with the custom protocol blocked no channel can be
// fetched, so JSON always rides the reply and bytes come by a callback script, as a
// post-message answer does.
//
// The caller is its document's origin, as the Origin header of a custom-protocol call would
// name it, so that both paths classify a page alike; a call of a page whose custom protocol is
// blocked stands in for a post-message and names its document as one does.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.h"
#include "base/url.h"
#include "bridge/call.h"
#include "bridge/post_message.h"

namespace bridge {

// The page address of a direct call from the document at `document`: its origin as the web
// view writes it in an Origin header ("scheme://host[:port]", custom schemes included). A
// document without one ("null": file, about, data) fails with the custom protocol's text for
// it, "Origin header is not a valid URL".
base::Result<base::Url> direct_call_origin(const base::Url& document);

// The reply that runs callback `id` with the value of `json`: "<id> <json>".
std::string direct_reply(uint32_t id, std::string_view json);

// An answer carried by the reply.
struct DirectReply {
  std::string text;
  bool operator==(const DirectReply&) const = default;
};
// Bytes for the success callback `callback`, carried beside the reply.
struct DirectBytes {
  uint32_t callback = 0;
  Bytes bytes;
  bool operator==(const DirectBytes&) const = default;
};
using DirectCallDelivery =
    std::variant<DirectReply, DirectBytes, ChannelJson, ChannelBytes, EvaluateScript>;

// What decides how a direct call's answer travels.
struct DirectReplyWay {
  // The page's custom protocol failed: no channel can be fetched.
  bool custom_protocol_blocked = false;
  // The reply carries bytes beside its text.
  bool carries_bytes = false;
};

// Failures go in the reply; the rest by the rules above.
DirectCallDelivery direct_call_delivery(uint32_t callback, uint32_t error, CallResult result,
                                        DirectReplyWay way);

inline constexpr std::size_t kMaxDirectReplyJsonBytes = 8191;

}  // namespace bridge
