// Feeds arbitrary text to the post-message reader, as the page's message string.
// Checks: a refusal becomes a console.error script whose argument is the error text as a
// JSON string; an accepted call has valid headers, and its payload, sent back as the
// answer, is delivered by the rule: containers over a channel unless channels are off,
// everything else by a callback script whose JSON.parse form reads back as the text; on the
// direct path the same answer rides the reply up to its limit and a channel beyond it, or the
// reply whatever its length when the call says the custom protocol is blocked.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/percent_encode.h"
#include "bridge/direct_call.h"
#include "bridge/ipc_request.h"
#include "bridge/post_message.h"
#include "bridge/script_template.h"
#include "webhost/body_limit.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

const base::Url& sender() {
  static const base::Url url = *base::parse_url("https://app.velmora.example/desktop");
  return url;
}

// The text between `prefix` and `suffix`, which `text` must have.
std::string_view between(std::string_view text, std::string_view prefix, std::string_view suffix) {
  check(text.starts_with(prefix) && text.ends_with(suffix), "script frame");
  return text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
}

void check_refusal(const std::string& error) {
  const std::string script = bridge::console_error_script(error);
  auto argument = base::parse_json(between(script, "console.error(", ")"));
  check(argument && argument->is_string(), "console.error gets a JSON string");
  check(argument->get<std::string>() == base::replace_invalid_utf8(error),
        "console.error gets the error text");
}

// Undoes json_parse_expression: drops the backslash before each escaped character.
std::string unescape(std::string_view literal) {
  std::string text;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] == '\\') ++i;
    check(i < literal.size(), "no dangling backslash");
    text.push_back(literal[i]);
  }
  return text;
}

void check_callback_script(uint32_t id, const std::string& json, const std::string& script) {
  const std::string prefix =
      "window.__CORVANE_INTERNALS__.runCallback(" + std::to_string(id) + ", ";
  const std::string_view argument = between(script, prefix, ")");
  if (argument.starts_with("JSON.parse('")) {
    check(json.size() > bridge::kJsonParseAboveBytes, "JSON.parse form only for large texts");
    check(unescape(between(argument, "JSON.parse('", "')")) == json, "JSON.parse form reads back");
  } else {
    check(argument == json, "the JSON text is passed as it is");
  }
}

void check_answer(const bridge::PostMessageCall& call) {
  const bridge::CallRecord& record = call.record;
  const std::string json = base::json_text(std::get<base::Json>(record.body));
  const auto delivery =
      bridge::post_message_delivery(record.command, call.custom_protocol_blocked, record.callback,
                                    record.error, bridge::JsonText{json});
  const bool channel_allowed =
      record.command != "plugin:__CORVANE_CHANNEL__|fetch" && !call.custom_protocol_blocked;
  if (channel_allowed && (json.starts_with('{') || json.starts_with('['))) {
    check(std::get<bridge::ChannelJson>(delivery) == bridge::ChannelJson{record.callback, json},
          "containers go over a channel");
  } else {
    check_callback_script(record.callback, json, std::get<bridge::EvaluateScript>(delivery).script);
  }
}

// The same payload answered on the direct path: in the reply "<callback> <json>" up to its
// limit, over a channel beyond it unless the custom protocol is blocked.
void check_direct_answer(const bridge::PostMessageCall& call) {
  const bridge::CallRecord& record = call.record;
  const std::string json = base::json_text(std::get<base::Json>(record.body));
  const auto delivery =
      bridge::direct_call_delivery(record.callback, record.error, bridge::JsonText{json},
                                   {.custom_protocol_blocked = call.custom_protocol_blocked});
  if (!call.custom_protocol_blocked && json.size() > bridge::kMaxDirectReplyJsonBytes) {
    check(std::get<bridge::ChannelJson>(delivery) == bridge::ChannelJson{record.callback, json},
          "long answers go over a channel");
  } else {
    const std::string& reply = std::get<bridge::DirectReply>(delivery).text;
    check(reply == std::to_string(record.callback) + " " + json, "the reply names the callback");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto call = bridge::parse_post_message(input, sender(), webhost::kMaxBodyBytes);
  if (!call) {
    check_refusal(call.message());
    return 0;
  }
  for (const auto& [name, value] : call->record.headers) {
    check(bridge::is_http_token(name) && bridge::is_header_text(value), "headers are valid");
  }
  check(call->record.page_url == sender(), "the page is the sender");
  check_answer(*call);
  check_direct_answer(*call);
  return 0;
}
