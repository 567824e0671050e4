/*
 * Compiles a remote context's patterns in list order, refused ones included, so an index means the
 * same pattern in both lists.
 */
#include "bridge/grant_table.h"

#include <utility>

namespace bridge {

RemoteContext::RemoteContext(std::vector<std::string> url_patterns)
    : url_patterns_(std::move(url_patterns)) {
  compiled_.reserve(url_patterns_.size());
  for (const std::string& text : url_patterns_) compiled_.push_back(base::UrlPattern::parse(text));
}

GrantTable empty_grant_table() {
  return {};
}

}  // namespace bridge
