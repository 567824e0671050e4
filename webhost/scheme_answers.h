#pragma once
// Answers to custom-scheme requests that the platform's request reader and the bridge's
// ipc transport both give. Every one carries the CORS headers that let the page's fetch
// read it, so a page sees the reader's refusals exactly as it sees the bridge's answers.

#include <cstdint>
#include <string_view>
#include <vector>

#include "webhost/scheme.h"

namespace webhost {

// The header through which an ipc answer tells the page whether the call succeeded.
inline constexpr std::string_view kIpcResponseHeader = "Corvane-Response";

// `headers` after Access-Control-Allow-Origin "*" and Access-Control-Expose-Headers
// naming kIpcResponseHeader.
SchemeResponse cors_response(int status, HeaderList headers, ResponseBody body);
// A text/plain answer with the CORS headers.
SchemeResponse cors_text_response(int status, std::string_view text);

// The request's web view is gone, or it was made by none.
inline constexpr std::string_view kWebviewGoneText = "failed to acquire webview reference";
// 500 with kWebviewGoneText.
SchemeResponse webview_gone_response();

}  // namespace webhost
