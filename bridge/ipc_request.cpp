/*
 * Turns an ipc request into a call record, and a call's result or a refusal into a response. The
 * head is parsed first: the command name from the address, then the content type, then the key,
 * origin and callback headers; the first failure ends the parse and its text becomes the error.
 * The body is parsed apart from the head, by the content type the head recorded, so a caller can
 * check the head before it reads a body.
 */
#include "bridge/ipc_request.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "base/percent_encode.h"
#include "base/url.h"
#include "bridge/channel.h"
#include "bridge/protocol_names.h"
#include "bridge/script_template.h"
#include "webhost/scheme_answers.h"

namespace bridge {

namespace {

constexpr std::string_view kContentTypeHeader = "Content-Type";
constexpr std::string_view kJsonType = "application/json";
constexpr std::string_view kBytesType = "application/octet-stream";

constexpr std::string_view kUnknownContentType = "unknown content type";
constexpr std::string_view kMethodNotAllowed = "only POST and OPTIONS are allowed";

// A header the request must carry, with the words its error texts use:
//   "missing " + name + " header", label + " value must be a string", ...
struct HeaderRule {
  std::string_view name;
  std::string_view label;
};

constexpr HeaderRule kInvokeKeyRule{kInvokeKeyHeader, "Corvane invoke key header"};
constexpr HeaderRule kOriginRule{"Origin", "Origin header"};
constexpr HeaderRule kCallbackRule{kCallbackHeader, "Corvane callback header"};
constexpr HeaderRule kErrorRule{kErrorHeader, "Corvane error header"};

// Letters, digits and these symbols are the token characters of HTTP. "/", ";", "=" and the double
// quote are not among them, which is why take_token stops there.
bool is_token_char(char c) {
  constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return base::ascii::is_alnum(static_cast<unsigned char>(c)) ||
         kSymbols.find(c) != std::string_view::npos;
}

// Media type grammar: type "/" subtype *( OWS ";" OWS name "=" ( token / quoted-string ) ).
// Each reader consumes what it recognises from the front of `rest`.

std::string_view take_token(std::string_view& rest) {
  const auto end = std::find_if_not(rest.begin(), rest.end(), is_token_char);
  const std::string_view token = rest.substr(0, static_cast<std::size_t>(end - rest.begin()));
  rest.remove_prefix(token.size());
  return token;
}

bool take_char(std::string_view& rest, char c) {
  if (rest.empty() || rest.front() != c) return false;
  rest.remove_prefix(1);
  return true;
}

void skip_whitespace(std::string_view& rest) {
  while (take_char(rest, ' ') || take_char(rest, '\t')) {
  }
}

// A backslash takes the next character with it, so in "a\"b" the inner quote does not end the
// string. Text that runs out before a closing quote fails.
bool take_quoted_string(std::string_view& rest) {
  if (!take_char(rest, '"')) return false;
  while (!rest.empty()) {
    const char c = rest.front();
    rest.remove_prefix(1);
    if (c == '"') return true;
    if (c == '\\') {
      if (rest.empty()) return false;
      rest.remove_prefix(1);
    }
  }
  return false;
}

bool take_parameter(std::string_view& rest) {
  skip_whitespace(rest);
  if (!take_char(rest, ';')) return false;
  skip_whitespace(rest);
  if (take_token(rest).empty() || !take_char(rest, '=')) return false;
  // take_token consumes nothing at a quote, so the quoted form is then tried from the same
  // position.
  return !take_token(rest).empty() || take_quoted_string(rest);
}

bool is_media_type(std::string_view value) {
  std::string_view rest = value;
  if (take_token(rest).empty() || !take_char(rest, '/') || take_token(rest).empty()) return false;
  while (!rest.empty()) {
    // Whatever follows the subtype must be whole parameters: "a/b; c=d" passes, while "a/b;" and
    // "a/b " fail because a separator or space must lead to a complete parameter.
    if (!take_parameter(rest)) return false;
  }
  return true;
}

// The path of the request address as sent, still percent-encoded: what follows the
// scheme and the "//host" part, up to a query or fragment.
std::string_view address_path(std::string_view url) {
  const std::size_t colon = url.find(':');
  std::string_view rest = colon == std::string_view::npos ? url : url.substr(colon + 1);
  if (rest.starts_with("//")) {
    // "//host/cmd?x=1" becomes "/cmd?x=1" here. With no delimiter after the host the search gives
    // npos, and min limits the removal to the whole text, leaving an empty path.
    rest.remove_prefix(std::min(rest.size(), rest.find_first_of("/?#", 2)));
  }
  return rest.substr(0, rest.find_first_of("?#"));
}

std::string command_name(std::string_view url) {
  std::string_view path = address_path(url);
  if (path.starts_with('/')) path.remove_prefix(1);
  // Decoding comes after the path is cut, so an encoded "?" stays in the name: "/a%3Fb" gives
  // "a?b". Decoding can yield bytes that are not UTF-8, hence the replacement.
  return base::replace_invalid_utf8(base::percent_decode(path));
}

base::Result<std::string_view> content_type(const webhost::HeaderList& headers) {
  const auto value = webhost::find_header(headers, kContentTypeHeader);
  // A request without the header is taken as raw bytes, not refused.
  if (!value) return kBytesType;
  if (!is_header_text(*value) || !is_media_type(*value)) {
    return base::fail(std::string(kUnknownContentType));
  }
  return *value;
}

base::Result<std::string_view> text_header(const webhost::HeaderList& headers,
                                           const HeaderRule& rule) {
  const auto value = webhost::find_header(headers, rule.name);
  if (!value) return base::fail("missing " + std::string(rule.name) + " header");
  if (!is_header_text(*value)) {
    return base::fail(std::string(rule.label) + " value must be a string");
  }
  return *value;
}

base::Result<uint32_t> callback_header(const webhost::HeaderList& headers, const HeaderRule& rule) {
  auto text = text_header(headers, rule);
  if (!text) return text.error();
  const auto id = parse_decimal_u32(*text);
  if (!id) return base::fail(std::string(rule.label) + " value must be a numeric string");
  return *id;
}

base::Result<base::Url> origin_header(const webhost::HeaderList& headers) {
  auto text = text_header(headers, kOriginRule);
  if (!text) return text.error();
  return parse_origin(*text);
}

}  // namespace

base::Result<Body> parse_ipc_body(std::string_view type, std::vector<uint8_t> body) {
  if (base::ascii::equals_ignoring_case(type, kBytesType)) return Body(Bytes(std::move(body)));
  // The whole value is compared, with only case ignored: a well-formed type with parameters, such
  // as "application/json; charset=utf-8", matches neither and is refused.
  if (!base::ascii::equals_ignoring_case(type, kJsonType)) {
    return base::fail("content type " + std::string(type) + " is not implemented");
  }
  // Empty text is not valid JSON, so an empty body becomes an empty object instead of a parse
  // error.
  if (body.empty()) return Body(base::Json::object());
  auto value = base::parse_json({reinterpret_cast<const char*>(body.data()), body.size()});
  if (!value) return value.error();
  return Body(std::move(*value));
}

namespace {

// The request headers up to the body: everything but the command name and the body.
base::Status read_headers(const webhost::HeaderList& headers, CallRecord& call) {
  // All four headers are read before `call` is touched, so a failure leaves it unchanged. The
  // order decides which error a request with several bad headers gets.
  auto key = text_header(headers, kInvokeKeyRule);
  if (!key) return key.error();
  auto origin = origin_header(headers);
  if (!origin) return origin.error();
  auto callback = callback_header(headers, kCallbackRule);
  if (!callback) return callback.error();
  auto error = callback_header(headers, kErrorRule);
  if (!error) return error.error();
  call.invoke_key = std::string(*key);
  call.page_url = std::move(*origin);
  call.callback = *callback;
  call.error = *error;
  return {};
}

// Every answer is made by webhost::cors_response, so every one carries the CORS headers
// the page's fetch needs to read it.
webhost::SchemeResponse call_answer(std::string_view outcome, std::string_view type,
                                    webhost::ResponseBody body) {
  // The status is 200 for a failed call too; the outcome header is what sets the two apart.
  return webhost::cors_response(200,
                                {{std::string(kResponseHeader), std::string(outcome)},
                                 {std::string(kContentTypeHeader), std::string(type)}},
                                std::move(body));
}

// The answer's text or bytes become the body as they are, without a copy.
webhost::SchemeResponse answer_of(JsonText&& json) {
  return call_answer(kResponseOk, kJsonType, std::move(json.text));
}
webhost::SchemeResponse answer_of(Bytes&& bytes) {
  return call_answer(kResponseOk, kBytesType, std::move(bytes));
}
webhost::SchemeResponse answer_of(Failure&& failure) {
  return call_answer(kResponseError, kJsonType, base::json_text(failure.value));
}

}  // namespace

base::Result<base::Url> parse_origin(std::string_view text) {
  auto origin = base::parse_url(text);
  if (!origin) return base::fail(std::string(kOriginRule.label) + " is not a valid URL");
  return std::move(*origin);
}

bool is_header_text(std::string_view value) {
  // Accepts tab and printable ASCII. A byte from 128 up fails whether char is signed (negative, so
  // below 32) or unsigned (above 126).
  return std::all_of(value.begin(), value.end(),
                     [](char c) { return c == '\t' || (c >= 32 && c <= 126); });
}

bool is_http_token(std::string_view text) {
  // all_of holds for an empty range, so emptiness needs its own test.
  return !text.empty() && std::all_of(text.begin(), text.end(), is_token_char);
}

base::Result<IpcHead> parse_ipc_head(const webhost::SchemeRequest& request) {
  IpcHead head;
  head.call.command = command_name(request.url);
  // The type is checked before the other headers, so a malformed one is reported even when the key
  // is missing too.
  auto type = content_type(request.headers);
  if (!type) return type.error();
  if (auto status = read_headers(request.headers, head.call); !status) return status.error();
  head.content_type = std::string(*type);
  head.call.headers = request.headers;
  return head;
}

// For a request that already holds its body. The body is copied out of the const request, and only
// once the head has parsed.
base::Result<CallRecord> parse_ipc_request(const webhost::SchemeRequest& request) {
  auto head = parse_ipc_head(request);
  if (!head) return head.error();
  auto body = parse_ipc_body(head->content_type, request.body);
  if (!body) return body.error();
  head->call.body = std::move(*body);
  return std::move(head->call);
}

webhost::SchemeResponse ipc_answer(CallResult result) {
  return std::visit([](auto& value) { return answer_of(std::move(value)); }, result);
}

webhost::SchemeResponse ipc_preflight() {
  // "*" lets the page's fetch send the call's custom headers, which a cross-origin request may
  // carry only after a preflight allows them.
  return webhost::cors_response(200, {{"Access-Control-Allow-Headers", "*"}}, {});
}

webhost::SchemeResponse ipc_method_not_allowed() {
  return webhost::cors_text_response(405, kMethodNotAllowed);
}

webhost::SchemeResponse ipc_malformed(const std::string& error) {
  return webhost::cors_text_response(500, error);
}

}  // namespace bridge
