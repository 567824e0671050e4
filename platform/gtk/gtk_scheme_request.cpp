#include "platform/gtk/gtk_scheme_request.h"

#include <libsoup/soup.h>

#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "platform/gtk/main_loop.h"
#include "webhost/body_limit.h"
#include "webhost/scheme_routing.h"

namespace platform::gtk {

namespace {

// Every held request of every web view; read from any thread.
std::atomic<std::size_t> held_total{0};

webhost::HeaderList read_headers(WebKitURISchemeRequest* request) {
  webhost::HeaderList headers;
  SoupMessageHeaders* soup = webkit_uri_scheme_request_get_http_headers(request);
  if (!soup) return headers;
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup);
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) headers.emplace_back(name, value);
  return headers;
}

// Reads the next part of a body stream with the stream's asynchronous read, which hands it
// over in a later loop turn: reading a long body never holds the loop.
void read_part(const GObjectPtr<GInputStream>& stream, std::span<uint8_t> buffer,
               webhost::PartRead done) {
  auto* pending = new webhost::PartRead(std::move(done));
  g_input_stream_read_async(
      stream.get(), buffer.data(), buffer.size(), G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<webhost::PartRead> arrived(static_cast<webhost::PartRead*>(data));
        GError* error = nullptr;
        const gssize got = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
        if (got >= 0) return (*arrived)(static_cast<std::size_t>(got));
        std::string message = error ? error->message : "unknown error";
        g_clear_error(&error);
        (*arrived)(base::fail(std::move(message)));
      },
      pending);
}

// One body stream as the body reader reads it. The first kEagerBytes are read at once where
// the stream can give them without waiting, so that a small call's body costs no loop turn;
// everything else, and anything the stream would wait for, in later loop turns.
class BodyStream {
 public:
  static constexpr std::size_t kEagerBytes = std::size_t{64} * 1024;

  explicit BodyStream(GObjectPtr<GInputStream> stream)
      : stream_(std::move(stream)),
        pollable_(G_IS_POLLABLE_INPUT_STREAM(stream_.get()) &&
                  g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(stream_.get()))) {}

  void read(std::span<uint8_t> buffer, webhost::PartRead done) {
    if (pollable_ && eager_bytes_ < kEagerBytes) {
      GError* error = nullptr;
      const gssize got = g_pollable_input_stream_read_nonblocking(
          G_POLLABLE_INPUT_STREAM(stream_.get()), buffer.data(), buffer.size(), nullptr, &error);
      if (got >= 0) {
        eager_bytes_ += static_cast<std::size_t>(got);
        return done(static_cast<std::size_t>(got));
      }
      const bool waits = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
      std::string message = error ? error->message : "unknown error";
      g_clear_error(&error);
      if (!waits) return done(base::fail(std::move(message)));
    }
    read_part(stream_, buffer, std::move(done));
  }

 private:
  GObjectPtr<GInputStream> stream_;
  bool pollable_;
  std::size_t eager_bytes_ = 0;
};

void read_body(WebKitURISchemeRequest* request, std::size_t max_body_bytes,
               webhost::BodyReady ready) {
  auto stream = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
  if (!stream) return ready(std::vector<uint8_t>());
  webhost::read_request_body([body = std::make_shared<BodyStream>(std::move(stream))](
                                 std::span<uint8_t> buffer,
                                 webhost::PartRead done) { body->read(buffer, std::move(done)); },
                             max_body_bytes, std::move(ready));
}

// Finishes a request no answer will come for, so that WebKit lets go of it as well.
void release(const GObjectPtr<WebKitURISchemeRequest>& request) {
  GError* error =
      g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "the host released the request");
  webkit_uri_scheme_request_finish_error(request.get(), error);
  g_error_free(error);
}

// Gives a request no answer will come for to its web view's held requests, on the main
// thread.
void hold_unanswered(LoopGObjectPtr<WebKitURISchemeRequest> request,
                     std::weak_ptr<HeldRequests> held) {
  post_to_main_loop([request = std::move(request), held = std::move(held)]() mutable {
    GObjectPtr<WebKitURISchemeRequest> owned(std::move(request));
    if (auto holder = held.lock()) {
      holder->hold(std::move(owned));
    } else {
      release(owned);
    }
  });
}

// Shared by every copy of one responder: finishes the request once, on the main thread.
class PendingRequest {
 public:
  PendingRequest(WebKitURISchemeRequest* request, std::weak_ptr<HeldRequests> held)
      : request_(LoopGObjectPtr<WebKitURISchemeRequest>::add_ref(request)),
        held_(std::move(held)) {}
  // The last copy of a responder may go on any thread; an answered request's reference is
  // dropped on the loop.
  ~PendingRequest() {
    if (!answered_.load()) hold_unanswered(std::move(request_), std::move(held_));
  }

  void answer(webhost::SchemeResponse response) {
    if (answered_.exchange(true)) return;
    answer_on_main_thread(std::move(response));
  }

 private:
  void answer_on_main_thread(webhost::SchemeResponse response) {
    post_to_main_loop([request = request_, answer = std::move(response)]() mutable {
      answer_now(request.get(), std::move(answer));
    });
  }

  LoopGObjectPtr<WebKitURISchemeRequest> request_;
  std::weak_ptr<HeldRequests> held_;
  std::atomic<bool> answered_{false};
};

}  // namespace

void HeldRequests::hold(GObjectPtr<WebKitURISchemeRequest> request) {
  requests_.push_back(std::move(request));
  ++held_total;
  if (requests_.size() <= kMaxHeld) return;
  release(requests_.front());
  requests_.pop_front();
  --held_total;
}

void HeldRequests::release_all() {
  held_total -= requests_.size();
  for (auto& request : std::exchange(requests_, {})) release(request);
}

std::size_t held_request_count() {
  return held_total.load();
}

webhost::SchemeRequest read_scheme_request(WebKitURISchemeRequest* request,
                                           std::size_t max_body_bytes) {
  webhost::SchemeRequest read;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  read.method = method ? method : "GET";
  read.url = webkit_uri_scheme_request_get_uri(request);
  read.headers = read_headers(request);
  read.read_body = [request = LoopGObjectPtr<WebKitURISchemeRequest>::add_ref(request),
                    max_body_bytes](webhost::BodyReady ready) {
    read_body(request.get(), max_body_bytes, std::move(ready));
  };
  return read;
}

webhost::SchemeResponder make_scheme_responder(WebKitURISchemeRequest* request,
                                               std::weak_ptr<HeldRequests> held) {
  auto pending = std::make_shared<PendingRequest>(request, std::move(held));
  return [pending](webhost::SchemeResponse response) { pending->answer(std::move(response)); };
}

void answer_now(WebKitURISchemeRequest* request, webhost::SchemeResponse answer) {
  // The stream reads the body where it is; the bytes object frees it when WebKit is done.
  auto* owned = new webhost::ResponseBody(std::move(answer.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer data) { delete static_cast<webhost::ResponseBody*>(data); }, owned);
  const auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  const auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes))));
  const std::string phrase(webhost::reason_phrase(answer.status));
  webkit_uri_scheme_response_set_status(response.get(), answer.status, phrase.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  if (auto type = webhost::find_header(answer.headers, "Content-Type")) {
    webkit_uri_scheme_response_set_content_type(response.get(), std::string(*type).c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
  g_bytes_unref(bytes);
}

}  // namespace platform::gtk
