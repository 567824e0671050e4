#pragma once
// Custom-scheme requests of a web view on the runtime: each intercepted web resource request is
// held, with the runtime's deferral, until its handler answers, and is answered on the loop
// thread with the exact status, reason, headers and body. The handler sees the request with
// the address rewritten to its scheme's own name; the body is read from the runtime's stream
// on the loop, with the web view's body limit.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/win32/runtime_com.h"
#include "webhost/scheme.h"

namespace platform::win32 {

// Runs a task on the loop thread in a later turn; callable from any thread.
using LoopPost = std::function<void(std::function<void()>)>;

// The requests all web views hold now, waiting for their handlers' answers: a diagnostic that
// the test host reports. Loop thread only.
std::size_t held_request_count();

// "Name: value" lines joined with CRLF, as the runtime takes a response's headers.
std::string response_header_text(const webhost::HeaderList& headers);

class HeldResourceRequests : public std::enable_shared_from_this<HeldResourceRequests> {
 public:
  HeldResourceRequests(ComRef<runtime::ICoreWebView2Environment> environment, LoopPost post,
                       std::size_t max_body_bytes)
      : environment_(std::move(environment)),
        post_(std::move(post)),
        max_body_bytes_(max_body_bytes) {}
  // Completes every held request unanswered.
  ~HeldResourceRequests();

  // Holds the request of `args` and hands `handler` the request, with the URL `routed_url`,
  // and a responder that answers it.
  void take(runtime::ICoreWebView2WebResourceRequestedEventArgs& args, std::string routed_url,
            const webhost::SchemeHandler& handler);
  // Answers every held request with `response` now: the page that made them is gone. Their
  // handlers' answers, when they come, are dropped.
  void release_all(const webhost::SchemeResponse& response);
  // Answers the request at once, without a handler.
  void answer_now(runtime::ICoreWebView2WebResourceRequestedEventArgs& args,
                  const webhost::SchemeResponse& response);

 private:
  struct Held {
    ComRef<runtime::ICoreWebView2WebResourceRequestedEventArgs> args;
    ComRef<runtime::ICoreWebView2Deferral> deferral;
    ComRef<IStream> body;
  };
  void answer(std::uint64_t id, const webhost::SchemeResponse& response);
  void read_body(std::uint64_t id, webhost::BodyReady ready);

  ComRef<runtime::ICoreWebView2Environment> environment_;
  LoopPost post_;
  std::size_t max_body_bytes_;
  std::uint64_t next_id_ = 0;
  std::map<std::uint64_t, Held> held_;
};

}  // namespace platform::win32
