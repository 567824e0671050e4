#include "bridge/direct_call.h"

#include <utility>

#include "bridge/ipc_request.h"
#include "bridge/script_template.h"

namespace bridge {

namespace {

struct Delivery {
  uint32_t callback;
  uint32_t error;
  bool custom_protocol_blocked;

  DirectCallDelivery operator()(Failure& failure) const {
    return DirectReply{direct_reply(error, json_text(failure.value))};
  }
  DirectCallDelivery operator()(JsonText& json) const {
    if (!custom_protocol_blocked && json.text.size() > kMaxDirectReplyJsonBytes) {
      return ChannelJson{callback, std::move(json.text)};
    }
    return DirectReply{direct_reply(callback, json.text)};
  }
  DirectCallDelivery operator()(Bytes& bytes) const {
    if (custom_protocol_blocked) return DirectBytes{callback, std::move(bytes)};
    return ChannelBytes{callback, std::move(bytes)};
  }
};

}  // namespace

base::Result<base::Url> direct_call_origin(const base::Url& document) {
  // The web view names a custom scheme's origin by its scheme and host as well, where URL
  // origins would be opaque; documents without a host (file, about, data) have none.
  const bool custom_scheme_with_host = !document.is_special() && !document.host().empty();
  return parse_origin(custom_scheme_with_host ? document.scheme() + "://" + document.host()
                                              : document.origin());
}

std::string direct_reply(uint32_t id, std::string_view json) {
  std::string reply = std::to_string(id);
  reply.reserve(reply.size() + 1 + json.size());
  return reply.append(" ").append(json);
}

DirectCallDelivery direct_call_delivery(uint32_t callback, uint32_t error, CallResult result,
                                        bool custom_protocol_blocked) {
  return std::visit(Delivery{callback, error, custom_protocol_blocked}, result);
}

}  // namespace bridge
