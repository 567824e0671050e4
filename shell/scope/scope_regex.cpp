/*
 * Wraps PCRE2 to compile argument patterns and search for them in text. `compile` produces a
 * shared, immutable `ScopeRegex` that owns the compiled code, and `matches` runs one bounded
 * search with working memory of its own. Since a search only reads the compiled code, one object
 * can serve several calls at once.
 */
#include "shell/scope/scope_regex.h"

// Must come before the include: it makes the plain `pcre2_` names stand for the 8-bit library,
// whose code type is the `pcre2_real_code_8` declared in the header.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace shell::scope {

namespace {

// Bounds on one search, so that a pattern such as "(a+)+b" cannot stall a call.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;

std::string compile_error_text(int code) {
  PCRE2_UCHAR buffer[256];
  // The length leaves out the closing zero. It is negative when the code is unknown or the text
  // does not fit the buffer, and then the number alone is reported.
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (length < 0) return "error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

}  // namespace

void ScopeRegex::CodeDeleter::operator()(pcre2_real_code_8* code) const {
  pcre2_code_free(code);
}

base::Result<std::shared_ptr<const ScopeRegex>> ScopeRegex::compile(std::string_view pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // The length is passed explicitly, so the view needs no closing zero. `offset` counts bytes, not
  // characters.
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
  if (code == nullptr) {
    return base::fail("invalid regex " + std::string(pattern) + ": " + compile_error_text(error) +
                      " at offset " + std::to_string(offset));
  }
  // The constructor is private, which rules out `make_shared`. The new object takes over `code`
  // and frees it through `CodeDeleter`.
  return std::shared_ptr<const ScopeRegex>(new ScopeRegex(std::string(pattern), code));
}

// A hit anywhere in `subject` is enough, so "b" matches "abc"; a pattern that must cover the whole
// text has to carry its own anchors.
bool ScopeRegex::matches(std::string_view subject) const {
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  if (context == nullptr) return false;
  pcre2_set_match_limit(context, kMatchLimit);
  pcre2_set_depth_limit(context, kDepthLimit);
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code_.get(), nullptr);
  // Starts as an error so that a failed allocation of the match data ends as no match.
  int found = PCRE2_ERROR_NOMEMORY;
  if (data != nullptr) {
    found = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                        0, 0, data, context);
  }
  // Freeing accepts null, so the failed allocation needs no branch here.
  pcre2_match_data_free(data);
  pcre2_match_context_free(context);
  // PCRE2 reports no match, invalid UTF-8 and a reached limit all as negative numbers, so each of
  // them becomes false.
  return found >= 0;
}

}  // namespace shell::scope
