// Compiles arbitrary bytes as a URL pattern (the constructor string alone, against a base URL,
// and as a pathname pattern) and matches every pattern that compiles against a fixed URL.
// Sanitizers catch memory faults; the regexp match limit keeps hostile patterns from stalling.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/url.h"
#include "base/url_pattern.h"

namespace {

const base::Url& fixed_url() {
  static const base::Url url =
      *base::parse_url("https://user:pw@a.example.com:8080/dir/file.html?q=1&r=%20#frag");
  return url;
}

void exercise(const base::Result<base::UrlPattern>& pattern) {
  if (!pattern) return;
  (void)pattern->test(fixed_url());
  (void)pattern->exec(fixed_url().href());
  (void)pattern->has_regexp_groups();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  exercise(base::UrlPattern::parse(input));
  exercise(base::UrlPattern::parse(input, "https://example.com/base/"));
  base::UrlPatternInit init;
  init.pathname = std::string(input);
  exercise(base::UrlPattern::parse(init, base::UrlPatternOptions{.ignore_case = true}));
  return 0;
}
