#include "webhost/scheme.h"

#include "base/ascii.h"

namespace webhost {

std::optional<std::string_view> find_header(const HeaderList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (base::ascii::equals_ignoring_case(key, name)) return value;
  }
  return std::nullopt;
}

}  // namespace webhost
