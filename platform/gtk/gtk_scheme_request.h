#pragma once
// Custom-scheme requests between WebKit and the host's scheme handlers: the request is
// read into a webhost::SchemeRequest (its body only when the handler asks for it), and the
// responder finishes the WebKit request on the main thread, whichever thread answers.

#include <webkit2/webkit2.h>

#include <cstddef>
#include <deque>
#include <memory>

#include "base/result.h"
#include "platform/gtk/gobject_ptr.h"
#include "webhost/scheme.h"

namespace platform::gtk {

// The requests of one web view that the host decided never to answer (calls with a wrong
// invoke key). They are kept unfinished, since finishing one fails the page's fetch and
// such a call gets no answer at all; but only the newest kMaxHeld: past that the oldest is
// released. All of them are released when the web view commits a new document or goes.
// Releasing finishes a request with an error, so WebKit drops it too. Main thread only.
class HeldRequests {
 public:
  static constexpr std::size_t kMaxHeld = 16;

  HeldRequests() = default;
  HeldRequests(const HeldRequests&) = delete;
  HeldRequests& operator=(const HeldRequests&) = delete;
  ~HeldRequests() { release_all(); }

  void hold(GObjectPtr<WebKitURISchemeRequest> request);
  void release_all();

 private:
  std::deque<GObjectPtr<WebKitURISchemeRequest>> requests_;
};

// The requests all web views hold now: a diagnostic that the test host reports.
std::size_t held_request_count();

// Reads the request's method, address and headers. Its body is left in WebKit until the
// handler calls read_body, which reads at most `max_body_bytes` of it without holding the loop
// (the first 64 KiB at once when the stream has them, the rest with the stream's asynchronous
// reads): a longer body (refused as soon as it passes the limit, before the rest is read) or a
// failed read gives the text the request is to be answered with.
webhost::SchemeRequest read_scheme_request(WebKitURISchemeRequest* request,
                                           std::size_t max_body_bytes);

// A responder for the request. Answering twice has no effect. A responder dropped without
// an answer hands the request to `held`, or releases it when that web view is gone.
webhost::SchemeResponder make_scheme_responder(WebKitURISchemeRequest* request,
                                               std::weak_ptr<HeldRequests> held);

// Finishes the request with `answer` now; on the main thread.
void answer_now(WebKitURISchemeRequest* request, webhost::SchemeResponse answer);

}  // namespace platform::gtk
