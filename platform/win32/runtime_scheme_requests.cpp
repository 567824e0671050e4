/*
 * Parks each intercepted request under an id until its handler answers. The handler gets two
 * callbacks, one to read the body and one to answer; both post to the loop and look the request up
 * again by id through a weak pointer, so an answer that comes late finds nothing and is dropped.
 * The map of held requests and the global count change together, on the loop thread.
 */
#include "platform/win32/runtime_scheme_requests.h"

#include <shlwapi.h>

#include <utility>
#include <vector>

#include "webhost/body_limit.h"
#include "webhost/scheme_routing.h"

namespace platform::win32 {

namespace {

std::size_t held_total = 0;

webhost::HeaderList request_headers(runtime::ICoreWebView2WebResourceRequest& request) {
  webhost::HeaderList headers;
  ComRef<runtime::ICoreWebView2HttpRequestHeaders> all;
  ComRef<runtime::ICoreWebView2HttpHeadersCollectionIterator> at;
  // A failure here yields an empty list, and the request still reaches its handler.
  if (FAILED(request.get_Headers(all.put())) || !all || FAILED(all->GetIterator(at.put())) || !at) {
    return headers;
  }
  BOOL more = FALSE;
  while (SUCCEEDED(at->get_HasCurrentHeader(&more)) && more) {
    LPWSTR name = nullptr, value = nullptr;
    if (SUCCEEDED(at->GetCurrentHeader(&name, &value))) {
      headers.emplace_back(take_text(name), take_text(value));
    }
    if (FAILED(at->MoveNext(&more))) break;
  }
  return headers;
}

std::string request_method(runtime::ICoreWebView2WebResourceRequest& request) {
  LPWSTR method = nullptr;
  return SUCCEEDED(request.get_Method(&method)) ? take_text(method) : std::string();
}

}  // namespace

std::size_t held_request_count() {
  return held_total;
}

std::string response_header_text(const webhost::HeaderList& headers) {
  std::string text;
  for (const auto& [name, value] : headers) {
    // The separator goes before each line but the first, so {A, 1} and {B, 2} give "A: 1\r\nB: 2"
    // with no CRLF at the end.
    if (!text.empty()) text += "\r\n";
    text += name + ": " + value;
  }
  return text;
}

HeldResourceRequests::~HeldResourceRequests() {
  held_total -= held_.size();
  for (auto& entry : held_) entry.second.deferral->Complete();
}

void HeldResourceRequests::take(runtime::ICoreWebView2WebResourceRequestedEventArgs& args,
                                std::string routed_url, const webhost::SchemeHandler& handler) {
  ComRef<runtime::ICoreWebView2WebResourceRequest> request;
  ComRef<runtime::ICoreWebView2Deferral> deferral;
  if (FAILED(args.get_Request(request.put())) || !request ||
      FAILED(args.GetDeferral(deferral.put())) || !deferral) {
    return;
  }
  // Ids only count up within one object, so a late answer cannot hit a newer request.
  const std::uint64_t id = next_id_++;
  Held& held = held_[id];
  ++held_total;
  held.args = ComRef<runtime::ICoreWebView2WebResourceRequestedEventArgs>::share(&args);
  held.deferral = deferral;
  // Without a content stream the body stays null, which read_body reports as empty.
  request->get_Content(held.body.put());

  webhost::SchemeRequest scheme_request;
  scheme_request.method = request_method(*request);
  scheme_request.url = std::move(routed_url);
  scheme_request.headers = request_headers(*request);
  std::weak_ptr<HeldResourceRequests> self = weak_from_this();
  scheme_request.read_body = [self, id, post = post_](webhost::BodyReady ready) {
    post([self, id, ready = std::move(ready)]() mutable {
      if (auto requests = self.lock()) return requests->read_body(id, std::move(ready));
      ready(base::fail("the web view is gone"));
    });
  };
  // A second answer to the same request finds its id gone and does nothing.
  handler(scheme_request, [self, id, post = post_](webhost::SchemeResponse response) {
    post([self, id, response = std::move(response)] {
      if (auto requests = self.lock()) requests->answer(id, response);
    });
  });
}

void HeldResourceRequests::read_body(std::uint64_t id, webhost::BodyReady ready) {
  const auto found = held_.find(id);
  if (found == held_.end() || !found->second.body) return ready(std::vector<uint8_t>{});
  // The reader holds its own reference, so the stream outlives the held entry if the answer comes
  // before the reading ends.
  ComRef<IStream> body = found->second.body;
  webhost::read_request_body(
      [body](std::span<uint8_t> buffer, webhost::PartRead done) {
        ULONG got = 0;
        const HRESULT read = body->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &got);
        if (FAILED(read))
          return done(base::fail(base::windows_error_text(static_cast<unsigned long>(read))));
        done(static_cast<std::size_t>(got));
      },
      max_body_bytes_, std::move(ready));
}

void HeldResourceRequests::answer(std::uint64_t id, const webhost::SchemeResponse& response) {
  const auto found = held_.find(id);
  if (found == held_.end()) return;
  // The entry leaves the map and the count before the runtime is called, so nothing that runs
  // during those calls can answer it twice.
  Held held = std::move(found->second);
  held_.erase(found);
  --held_total;
  answer_now(*held.args, response);
  // Completing ends the wait, so the response has to be set on the args before this.
  held.deferral->Complete();
}

// Each answer erases its entry, so the loop ends; the first entry is looked up afresh each time,
// oldest request first.
void HeldResourceRequests::release_all(const webhost::SchemeResponse& response) {
  while (!held_.empty()) answer(held_.begin()->first, response);
}

void HeldResourceRequests::answer_now(runtime::ICoreWebView2WebResourceRequestedEventArgs& args,
                                      const webhost::SchemeResponse& response) {
  // SHCreateMemStream copies the bytes, so the stream does not depend on the response's lifetime.
  auto content = ComRef<IStream>::adopt(
      SHCreateMemStream(response.body.data(), static_cast<UINT>(response.body.size())));
  ComRef<runtime::ICoreWebView2WebResourceResponse> made;
  const HRESULT created = environment_->CreateWebResourceResponse(
      content.get(), response.status,
      base::wide_text(webhost::reason_phrase(response.status)).c_str(),
      base::wide_text(response_header_text(response.headers)).c_str(), made.put());
  if (SUCCEEDED(created) && made) args.put_Response(made.get());
}

}  // namespace platform::win32
