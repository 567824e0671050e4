#pragma once
// Custom-scheme requests as the web view layer hands them over, and their answers.
// A handler answers each request exactly once, now or later, through its responder;
// the responder may be called from any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace webhost {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The value of the first header named `name` (compared without regard to letter case).
std::optional<std::string_view> find_header(const HeaderList& headers, std::string_view name);

struct SchemeRequest {
  std::string method;
  std::string url;  // as the page requested it, with the scheme's own name
  HeaderList headers;
  std::vector<uint8_t> body;
};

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
