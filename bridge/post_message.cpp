/*
 * Reads a page's message into a call record and, once the call has a result, picks the way the
 * answer travels back. Parsing goes from the size check through JSON parsing to the members one by
 * one, and the first failure ends it with an error. For the answer, `post_message_delivery` visits
 * the result with `Delivery`, which yields either channel data or a script built by
 * `callback_script`. The two halves share no state: the caller carries the callback ids and the
 * blocked flag from one to the other.
 */
#include "bridge/post_message.h"

#include <optional>
#include <string>
#include <utility>

#include "bridge/ipc_request.h"
#include "bridge/protocol_names.h"
#include "bridge/script_template.h"
#include "webhost/body_limit.h"
#include "webhost/json_decode.h"

namespace bridge {

namespace {

// Member names of the message and of its options.
constexpr std::string_view kCommandKey = "cmd";
constexpr std::string_view kCallbackKey = "callback";
constexpr std::string_view kErrorKey = "error";
constexpr std::string_view kPayloadKey = "payload";
constexpr std::string_view kOptionsKey = "options";
constexpr std::string_view kHeadersKey = "headers";

// "field `callback`: invalid value: integer `-1`, expected u32"
base::Error field_error(std::string_view field, const base::Error& error) {
  return base::fail("field `" + std::string(field) + "`: " + error.message);
}

// "options.headers": how errors name a member of the options.
std::string option_field(std::string_view key) {
  return std::string(kOptionsKey) + "." + std::string(key);
}

// The pointer refers into `object`, so it must not be used after that object is changed or
// destroyed. A member holding null is still found; only an absent one gives nullptr.
const base::Json* find_member(const base::Json& object, std::string_view key) {
  const auto member = object.find(std::string(key));
  return member == object.end() ? nullptr : &*member;
}

// An absent member and one of the wrong kind give different errors. A null member counts as
// present and is left to `decode`.
template <class T>
base::Result<T> required_field(const base::Json& message, std::string_view key,
                               base::Result<T> (*decode)(const base::Json&)) {
  const base::Json* value = find_member(message, key);
  if (value == nullptr) return webhost::missing_field(key);
  auto decoded = decode(*value);
  if (!decoded) return field_error(key, decoded.error());
  return decoded;
}

base::Result<webhost::HeaderList> read_headers(const base::Json& headers) {
  const std::string field = option_field(kHeadersKey);
  if (!headers.is_object()) return field_error(field, webhost::invalid_type(headers, "a map"));
  webhost::HeaderList list;
  for (const auto& header : headers.items()) {
    const base::Json& value = header.value();
    if (!value.is_string()) return field_error(field, webhost::invalid_type(value, "a string"));
    const auto& text = value.get_ref<const std::string&>();
    // Checked before the header joins the list, so a single bad entry rejects the whole message
    // rather than being dropped.
    if (!is_http_token(header.key()) || !is_header_text(text)) {
      return base::fail("invalid header `" + header.key() + "` `" + text + "`");
    }
    list.emplace_back(header.key(), text);
  }
  return list;
}

// options: absent or null for the defaults, else an object with optional members.
base::Status read_options(const base::Json& message, PostMessageCall& call) {
  const base::Json* options = find_member(message, kOptionsKey);
  if (options == nullptr || options->is_null()) return {};
  if (!options->is_object()) {
    return field_error(kOptionsKey, webhost::invalid_type(*options, "a map"));
  }
  // Both members are optional, and an absent one leaves the default in `call`. Unlike the options
  // as a whole, a null `headers` is an error, since it is not an object.
  if (const base::Json* headers = find_member(*options, kHeadersKey)) {
    auto list = read_headers(*headers);
    if (!list) return list.error();
    call.record.headers = std::move(*list);
  }
  if (const base::Json* blocked = find_member(*options, kCustomProtocolBlockedOption)) {
    auto flag = webhost::decode_bool(*blocked);
    if (!flag) return field_error(option_field(kCustomProtocolBlockedOption), flag.error());
    call.custom_protocol_blocked = *flag;
  }
  return {};
}

// Everything but the payload, in the order the message lists its members.
base::Status read_call(const base::Json& message, PostMessageCall& call) {
  auto command = required_field(message, kCommandKey, webhost::decode_string);
  if (!command) return command.error();
  auto callback = required_field(message, kCallbackKey, webhost::decode_u32);
  if (!callback) return callback.error();
  auto error = required_field(message, kErrorKey, webhost::decode_u32);
  if (!error) return error.error();
  // Only presence is checked, so a null payload is accepted. The value is moved out later, by
  // `parse_post_message`.
  if (find_member(message, kPayloadKey) == nullptr) return webhost::missing_field(kPayloadKey);
  if (auto options = read_options(message, call); !options) return options.error();
  auto key = required_field(message, kInvokeKeyField, webhost::decode_string);
  if (!key) return key.error();
  // The required members are stored once all of them have been read. Options are written earlier,
  // but the caller discards `call` on failure.
  call.record.command = std::move(*command);
  call.record.callback = *callback;
  call.record.error = *error;
  call.record.invoke_key = std::move(*key);
  return {};
}

// Looks at the first byte only, so text with leading whitespace does not count as a container.
bool is_container(std::string_view json) {
  return json.starts_with('{') || json.starts_with('[');
}

// The length of json_parse_expression(json): the JSON text with a backslash before every
// backslash and apostrophe, inside "JSON.parse('" and "')". Nothing when the text holds a
// raw line break (JSON allows one as whitespace), which an apostrophe literal cannot hold;
// such a text is passed as it is.
std::optional<std::size_t> json_parse_expression_size(std::string_view json) {
  constexpr std::size_t kWrapperSize = std::string_view("JSON.parse('')").size();
  // For {"a":"it's"} this is 12 bytes plus 14 for the wrapper, and the apostrophe adds one more:
  // 27.
  std::size_t size = json.size() + kWrapperSize;
  for (char c : json) {
    if (c == '\n' || c == '\r') return std::nullopt;
    if (c == '\\' || c == '\'') ++size;
  }
  return size;
}

// Chooses the delivery for each kind of result.
struct Delivery {
  bool channel_allowed;
  uint32_t callback;
  uint32_t error;

  // Failures ignore `channel_allowed` and always go to the error callback as a script.
  PostMessageDelivery operator()(Failure& failure) const {
    return EvaluateScript{callback_script(error, base::json_text(failure.value))};
  }
  PostMessageDelivery operator()(JsonText& json) const {
    // With a channel allowed, [1,2] goes over it whatever its size, while 42 is still evaluated as
    // a script.
    if (channel_allowed && is_container(json.text)) {
      return ChannelJson{callback, std::move(json.text)};
    }
    return EvaluateScript{callback_script(callback, json.text)};
  }
  PostMessageDelivery operator()(Bytes& bytes) const {
    if (channel_allowed) return ChannelBytes{callback, std::move(bytes)};
    return EvaluateScript{callback_script(callback, array_buffer_expression(bytes))};
  }
};

}  // namespace

base::Result<PostMessageCall> parse_post_message(std::string_view message_text,
                                                 const base::Url& sender_url,
                                                 std::size_t max_bytes) {
  // A text of exactly `max_bytes` passes.
  if (message_text.size() > max_bytes)
    return base::fail(webhost::message_too_large_text(max_bytes));
  auto message = base::parse_json(message_text);
  if (!message) return message.error();
  if (!message->is_object()) return webhost::invalid_type(*message, "a map");
  PostMessageCall call;
  if (auto status = read_call(*message, call); !status) return status.error();
  // The address comes from the caller, not from the message, so the page's text has no say in it.
  call.record.page_url = sender_url;
  // `read_call` has already found the payload, so the lookup does not insert a new member.
  call.record.body = std::move((*message)[std::string(kPayloadKey)]);
  return call;
}

std::string console_error_script(std::string_view error_text) {
  // Encoding as JSON escapes quotes and line breaks, so the error text stays inside one string
  // literal.
  return "console.error(" + base::json_text(base::Json(std::string(error_text))) + ")";
}

PostMessageDelivery post_message_delivery(const std::string& command, bool custom_protocol_blocked,
                                          uint32_t callback, uint32_t error, CallResult result) {
  const bool channel_allowed = command != kFetchChannelDataCommand && !custom_protocol_blocked;
  // `result` is this function's own copy, which lets the visitor move large texts and bytes out of
  // it.
  return std::visit(Delivery{channel_allowed, callback, error}, result);
}

bool use_json_parse_form(std::size_t json_size, std::size_t wrapped_size) {
  // Both bounds are strict: 10240 bytes stay a literal and 10241 are wrapped, provided the wrapped
  // form is below the limit.
  return json_size > kJsonParseAboveBytes && wrapped_size < kJsonParseFormLimit;
}

std::string callback_script(uint32_t id, std::string_view json) {
  std::string script(kRunCallbackFunction);
  script.append("(").append(std::to_string(id)).append(", ");
  // The size is computed first, so the escaped copy is built only when it will be used. Id 7 with
  // {"a":1} is far below the threshold and ends as runCallback(7, {"a":1}).
  const auto wrapped_size = is_container(json) ? json_parse_expression_size(json) : std::nullopt;
  if (wrapped_size && use_json_parse_form(json.size(), *wrapped_size)) {
    script.append(json_parse_expression(json));
  } else {
    script.append(json);
  }
  return script.append(")");
}

}  // namespace bridge
