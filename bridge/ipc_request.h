#pragma once
// The custom-protocol transport: the page sends each call as an HTTP POST to the "ipc"
// scheme ("ipc://localhost/<command>", or "http://ipc.localhost/<command>" where custom
// schemes are reached over http) and reads the answer from the HTTP response.
//
// Every byte of a request comes from the page, so parsing checks each header before it
// is used and reports the first problem as a text the page receives with status 500. How a
// request goes from its arrival to dispatch is bridge/ipc_intake.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "bridge/call.h"
#include "webhost/scheme.h"

namespace bridge {

// A POST's head: the call record without its body, and the content type the body is read by.
struct IpcHead {
  CallRecord call;
  std::string content_type;
};

// Parses everything of a POST to the ipc scheme but its body. Checks run in a fixed order and
// the first failure is the result: command name, Content-Type, Corvane-Invoke-Key, Origin,
// Corvane-Callback, Corvane-Error. The invoke key is only read here, not compared.
base::Result<IpcHead> parse_ipc_head(const webhost::SchemeRequest& request);
// The body by the head's content type: the bytes as they are, or parsed JSON (an empty body
// standing for an empty object).
base::Result<Body> parse_ipc_body(std::string_view content_type, std::vector<uint8_t> body);
// The head, then the body in `request.body`, as one call record.
base::Result<CallRecord> parse_ipc_request(const webhost::SchemeRequest& request);

// Answers. Every one carries Access-Control-Allow-Origin "*" and
// Access-Control-Expose-Headers "Corvane-Response" so that the page can read it (see
// webhost/scheme_answers.h, which the platform's request reader answers with too).
//
// A call's result: status 200 with Corvane-Response "ok" (JSON text or bytes) or
// "error" (the failure value as JSON text).
webhost::SchemeResponse ipc_answer(CallResult result);
// The CORS preflight: 200, Access-Control-Allow-Headers "*", empty body.
webhost::SchemeResponse ipc_preflight();
// 405 "only POST and OPTIONS are allowed".
webhost::SchemeResponse ipc_method_not_allowed();
// 500 with the parse error as a text/plain body.
webhost::SchemeResponse ipc_malformed(const std::string& error);

// The caller's address from an Origin value; one that is no absolute URL ("null" included)
// gives "Origin header is not a valid URL".
base::Result<base::Url> parse_origin(std::string_view text);

// Text rules shared by both transports.

// True when every byte is a tab or visible ASCII (32 to 126): a header value that can be
// read as text.
bool is_header_text(std::string_view value);
// True for a non-empty HTTP token: letters, digits and !#$%&'*+-.^_`|~ (header names,
// media type names).
bool is_http_token(std::string_view text);

}  // namespace bridge
