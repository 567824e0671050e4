#pragma once
// Custom-scheme requests as the web view layer hands them over, and their answers.
// A handler answers each request exactly once, now or later, through its responder;
// the responder may be called from any thread.
//
// A request reaches its handler with its method, address and headers; the body may still be
// unread, so that a handler can refuse a request from its headers without its body ever being
// read (see take_body).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"

namespace webhost {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The value of the first header named `name` (compared without regard to letter case).
std::optional<std::string_view> find_header(const HeaderList& headers, std::string_view name);

// Receives a request's body once it is read: the bytes, or the text the request is to be
// answered with (a body past the web view's limit, a failed read).
using BodyReady = std::function<void(base::Result<std::vector<uint8_t>>)>;

struct SchemeRequest {
  std::string method;
  std::string url;  // as the page requested it, with the scheme's own name
  HeaderList headers;
  // The body, when the request comes with it already read.
  std::vector<uint8_t> body;
  // Set instead when the body is still to be read: reads it without holding the loop (at most
  // the web view's body limit) and calls `ready` on the loop thread, at once when there is no
  // body and otherwise in a later loop turn. Called at most once.
  std::function<void(BodyReady ready)> read_body;
};

// Hands `ready` the request's body: `body` at once when there is nothing left to read, else
// what read_body gives.
void take_body(const SchemeRequest& request, BodyReady ready);

// The body of an answer. It keeps the bytes in the form they were made, a byte vector or
// text, so that an answer made as text (JSON of any size) reaches the web view without being
// copied into a byte vector first.
class ResponseBody {
 public:
  ResponseBody() = default;
  ResponseBody(std::vector<uint8_t> bytes) : storage_(std::move(bytes)) {}  // NOLINT: implicit
  ResponseBody(std::string text) : storage_(std::move(text)) {}             // NOLINT: implicit

  const uint8_t* data() const;
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size(); }

 private:
  std::variant<std::vector<uint8_t>, std::string> storage_;
};

struct SchemeResponse {
  int status = 200;
  HeaderList headers;
  ResponseBody body;
};

using SchemeResponder = std::function<void(SchemeResponse)>;
using SchemeHandler = std::function<void(const SchemeRequest&, SchemeResponder)>;

struct CustomScheme {
  std::string name;
  SchemeHandler handler;
};

}  // namespace webhost
