/*
 * Decides how the answer to a direct call travels, by its kind and size and by what the reply can
 * carry, and builds the reply text; it only describes the delivery and leaves carrying it out to
 * the caller.
 */
#include "bridge/direct_call.h"

#include <utility>

#include "bridge/document_binding.h"
#include "bridge/ipc_request.h"
#include "bridge/script_template.h"

namespace bridge {

namespace {

struct Delivery {
  uint32_t callback;
  uint32_t error;
  DirectReplyWay way;

  DirectCallDelivery operator()(Failure& failure) const {
    return DirectReply{direct_reply(error, base::json_text(failure.value))};
  }
  DirectCallDelivery operator()(JsonText& json) const {
    // The size limit matters only when a channel could be used instead: 8192 bytes of JSON leave
    // the reply for a channel, unless the reply carries bytes or the custom protocol is blocked.
    const bool fits = way.carries_bytes || way.custom_protocol_blocked ||
                      json.text.size() <= kMaxDirectReplyJsonBytes;
    if (!fits) return ChannelJson{callback, std::move(json.text)};
    return DirectReply{direct_reply(callback, json.text)};
  }
  DirectCallDelivery operator()(Bytes& bytes) const {
    if (way.carries_bytes) return DirectBytes{callback, std::move(bytes)};
    if (!way.custom_protocol_blocked) return ChannelBytes{callback, std::move(bytes)};
    return EvaluateScript{callback_script(callback, array_buffer_expression(bytes))};
  }
};

}  // namespace

base::Result<base::Url> direct_call_origin(const base::Url& document) {
  return parse_origin(document_origin_text(document));
}

std::string direct_reply(uint32_t id, std::string_view json) {
  std::string reply = std::to_string(id);
  reply.reserve(reply.size() + 1 + json.size());
  return reply.append(" ").append(json);
}

DirectCallDelivery direct_call_delivery(uint32_t callback, uint32_t error, CallResult result,
                                        DirectReplyWay way) {
  // `result` is visited as an lvalue, so the overloads get mutable references and can move the
  // payload out.
  return std::visit(Delivery{callback, error, way}, result);
}

}  // namespace bridge
