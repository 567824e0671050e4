/*
 * Looks up request headers, delivers request bodies and gives ResponseBody one byte view over its
 * two storage forms.
 */
#include "webhost/scheme.h"

#include <utility>
#include <variant>

#include "base/ascii.h"

namespace webhost {

std::optional<std::string_view> find_header(const HeaderList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    // The view points into `headers` and lasts only as long as that entry.
    if (base::ascii::equals_ignoring_case(key, name)) return value;
  }
  return std::nullopt;
}

void take_body(const SchemeRequest& request, BodyReady ready) {
  // When read_body is set, `body` is ignored.
  if (request.read_body) return request.read_body(std::move(ready));
  ready(request.body);
}

const uint8_t* ResponseBody::data() const {
  return std::visit(
      [](const auto& stored) { return reinterpret_cast<const uint8_t*>(stored.data()); }, storage_);
}

std::size_t ResponseBody::size() const {
  return std::visit([](const auto& stored) { return stored.size(); }, storage_);
}

}  // namespace webhost
