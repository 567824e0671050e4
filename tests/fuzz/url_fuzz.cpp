// Parses arbitrary bytes as a URL, alone and against a few fixed bases, and checks that
// every URL the parser accepts serialises to text that parses back to the same text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/url.h"

namespace {

const std::vector<base::Url>& bases() {
  static const std::vector<base::Url> parsed = [] {
    std::vector<base::Url> out;
    for (std::string_view text : {"https://user:pw@example.com:8080/dir/file?q#f",
                                  "file:///C:/dir/file", "sc://host/a/b?q", "sc:opaque?q#f"}) {
      out.push_back(*base::parse_url(text));
    }
    return out;
  }();
  return parsed;
}

void check_stable(const base::Result<base::Url>& url) {
  if (!url) return;
  const std::string href = url->href();
  (void)url->origin();
  base::Result<base::Url> again = base::parse_url(href);
  if (!again) {
    std::fprintf(stderr, "href \"%s\" does not parse again: %s\n", href.c_str(),
                 again.message().c_str());
    std::abort();
  }
  if (again->href() != href) {
    std::fprintf(stderr, "href \"%s\" parses again as \"%s\"\n", href.c_str(),
                 again->href().c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  check_stable(base::parse_url(input));
  for (const base::Url& base_url : bases()) check_stable(base::parse_url(input, &base_url));
  return 0;
}
