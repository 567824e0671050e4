#pragma once
// The custom-protocol transport: the page sends each call as an HTTP POST to the "ipc"
// scheme ("ipc://localhost/<command>", or "http://ipc.localhost/<command>" where custom
// schemes are reached over http) and reads the answer from the HTTP response.
//
// Every byte of a request comes from the page, so parsing checks each header before it
// is used and reports the first problem as a text the page receives with status 500.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "bridge/call.h"
#include "webhost/scheme.h"

namespace bridge {

// Parses a POST to the ipc scheme into a call record. Checks run in a fixed order and
// the first failure is the result: command name, Content-Type, Corvane-Invoke-Key,
// Origin, Corvane-Callback, Corvane-Error, then the body by content type. The invoke
// key is only read here; dispatch compares it.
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

// Hands a parsed call to dispatch together with the function that answers it.
using IpcDispatch = std::function<void(CallRecord, AnswerFunction)>;

// Handles one request to the ipc scheme: OPTIONS gets the preflight; POST is refused
// when the handler's web view is gone (webhost::webview_gone_response), answered 500 when
// malformed, and otherwise dispatched with an answer function that responds with
// ipc_answer; any other method gets 405. `respond` is called exactly once for every
// request that is not dispatched.
void handle_ipc_request(const webhost::SchemeRequest& request, bool webview_alive,
                        const IpcDispatch& dispatch, webhost::SchemeResponder respond);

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
