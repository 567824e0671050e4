#include "bridge/document_binding.h"

#include <array>
#include <cstdint>

#include "base/random.h"
#include "bridge/protocol_names.h"

namespace bridge {

namespace {

constexpr std::string_view kOpaqueOrigin = "null";
constexpr std::size_t kTokenBytes = 16;

// "window.__CORVANE_INTERNALS__", the page's bridge object.
std::string internals_expression() {
  return "window." + std::string(kInternalsGlobal);
}

// The origin compared for a page: its origin text, or for a document without one its scheme.
std::string compared_origin(const base::Url& address) {
  std::string origin = document_origin_text(address);
  return origin == kOpaqueOrigin ? address.scheme() + ":" : origin;
}

}  // namespace

std::string new_document_token() {
  std::array<std::uint8_t, kTokenBytes> bytes{};
  base::fill_random_or_stop(bytes, "a document token");
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string token;
  for (std::uint8_t byte : bytes) {
    token.push_back(kDigits[byte >> 4]);
    token.push_back(kDigits[byte & 0xf]);
  }
  return token;
}

std::string adopt_document_script(std::string_view token) {
  const std::string internals = internals_expression();
  return "(function () { const internals = " + internals +
         "; internals && internals.adoptDocument && internals.adoptDocument('" +
         std::string(token) + "') })()";
}

std::string document_bound_script(std::string_view token, std::string_view script) {
  const std::string internals = internals_expression();
  std::string bound = "(function () { const internals = " + internals +
                      "; if (!internals || !internals.isDocument || !internals.isDocument('" +
                      std::string(token) + "')) return;\n";
  bound.append(script).append(";\n})()");
  return bound;
}

std::string document_origin_text(const base::Url& address) {
  // The web view names a custom scheme's origin by its scheme and host as well, where URL
  // origins would be opaque; documents without a host (file, about, data) have none.
  const bool custom_scheme_with_host = !address.is_special() && !address.host().empty();
  return custom_scheme_with_host ? address.scheme() + "://" + address.host() : address.origin();
}

base::Status check_caller_origin(const base::Url& caller, const base::Url& document) {
  const std::string origin = compared_origin(caller);
  if (origin == compared_origin(document)) return {};
  return base::fail("Origin " + origin + " does not match the web view's document");
}

}  // namespace bridge
