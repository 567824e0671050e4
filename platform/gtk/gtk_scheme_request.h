#pragma once
// Custom-scheme requests between WebKit and the host's scheme handlers: the request is
// read into a webhost::SchemeRequest, and the responder finishes the WebKit request on
// the main thread, whichever thread answers.

#include <webkit2/webkit2.h>

#include <cstddef>

#include "base/result.h"
#include "webhost/scheme.h"

namespace platform::gtk {

// Reads the request, with at most `max_body_bytes` of body. A longer body (refused as soon
// as it passes the limit, before the rest is read) or a failed read gives the text the
// request is to be answered with.
base::Result<webhost::SchemeRequest> read_scheme_request(WebKitURISchemeRequest* request,
                                                         std::size_t max_body_bytes);

// A responder for the request. Answering twice has no effect. A responder dropped without
// an answer leaves the request pending for good: the host has decided not to answer it.
webhost::SchemeResponder make_scheme_responder(WebKitURISchemeRequest* request);

// Finishes the request with `answer` now; on the main thread.
void answer_now(WebKitURISchemeRequest* request, webhost::SchemeResponse answer);

}  // namespace platform::gtk
