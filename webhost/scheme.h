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

struct SchemeResponse {
  int status = 200;
  HeaderList headers;
  std::vector<uint8_t> body;
};

using SchemeResponder = std::function<void(SchemeResponse)>;
using SchemeHandler = std::function<void(const SchemeRequest&, SchemeResponder)>;

struct CustomScheme {
  std::string name;
  SchemeHandler handler;
};

}  // namespace webhost
