#pragma once
// Custom-scheme requests between WebKit and the host's scheme handlers: the request is
// read into a webhost::SchemeRequest, and the responder finishes the WebKit request on
// the main thread, whichever thread answers.

#include <webkit2/webkit2.h>

#include "webhost/scheme.h"

namespace platform::gtk {

webhost::SchemeRequest read_scheme_request(WebKitURISchemeRequest* request);

// A responder for the request. Answering twice has no effect. A responder dropped without
// an answer leaves the request pending for good: the host has decided not to answer it.
webhost::SchemeResponder make_scheme_responder(WebKitURISchemeRequest* request);

void finish_with_error(WebKitURISchemeRequest* request, int status, const std::string& text);

}  // namespace platform::gtk
