/*
 * Builds scheme answers in layers, so that cors_response alone adds the CORS headers.
 */
#include "webhost/scheme_answers.h"

#include <string>
#include <utility>

namespace webhost {

SchemeResponse cors_response(int status, HeaderList headers, ResponseBody body) {
  // Placed in front, so find_header returns these even when the caller's headers repeat one of the
  // names.
  headers.insert(headers.begin(),
                 {{"Access-Control-Allow-Origin", "*"},
                  {"Access-Control-Expose-Headers", std::string(kIpcResponseHeader)}});
  return {status, std::move(headers), std::move(body)};
}

SchemeResponse cors_text_response(int status, std::string_view text) {
  return cors_response(status, {{"Content-Type", "text/plain"}}, std::string(text));
}

SchemeResponse webview_gone_response() {
  return cors_text_response(500, kWebviewGoneText);
}

}  // namespace webhost
