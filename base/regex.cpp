#define PCRE2_CODE_UNIT_WIDTH 8
#include "base/regex.h"

#include <pcre2.h>

#include <array>

namespace base {
namespace {

// Bounds on one search: backtracking steps, nesting of backtracking points and the memory
// they take (KiB). Addresses and arguments are short; a pattern that needs more gives up.
constexpr uint32_t kMatchLimit = 1'000'000;
constexpr uint32_t kDepthLimit = 100'000;
constexpr uint32_t kHeapLimitKib = 20 * 1024;

constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY |
                                     PCRE2_NEVER_BACKSLASH_C | PCRE2_MATCH_UNSET_BACKREF;

pcre2_match_context* match_context() {
  // Built once; searching only reads it, so every thread can share it.
  static pcre2_match_context* const context = [] {
    pcre2_match_context* created = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(created, kMatchLimit);
    pcre2_set_depth_limit(created, kDepthLimit);
    pcre2_set_heap_limit(created, kHeapLimitKib);
    return created;
  }();
  return context;
}

// A line feed alone ends a line, whatever the library was built with.
struct CompileContext {
  CompileContext() : context(pcre2_compile_context_create(nullptr)) {
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
  }
  ~CompileContext() { pcre2_compile_context_free(context); }
  CompileContext(const CompileContext&) = delete;
  CompileContext& operator=(const CompileContext&) = delete;
  pcre2_compile_context* context;
};

std::string error_text(int code) {
  std::array<PCRE2_UCHAR, 256> buffer{};
  const int length = pcre2_get_error_message(code, buffer.data(), buffer.size());
  if (length < 0) return "error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(length));
}

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

}  // namespace

void Regex::CodeDeleter::operator()(pcre2_real_code_8* code) const {
  pcre2_code_free(code);
}

Regex::Regex(std::string pattern, pcre2_real_code_8* code)
    : pattern_(std::move(pattern)), code_(code, CodeDeleter{}) {}

Result<Regex> Regex::compile(std::string_view pattern) {
  const CompileContext context;
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  // PCRE2 refuses a null pattern pointer even for an empty pattern.
  const char* text = pattern.empty() ? "" : pattern.data();
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text), pattern.size(),
                                   kCompileOptions, &error_code, &error_offset, context.context);
  if (code == nullptr) {
    return fail(error_text(error_code) + " at offset " + std::to_string(error_offset));
  }
  return Regex(std::string(pattern), code);
}

bool Regex::search(std::string_view subject) const {
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
      pcre2_match_data_create_from_pattern(code_.get(), nullptr));
  if (!data) return false;
  const char* text = subject.empty() ? "" : subject.data();
  // Every negative result counts as no match: no match itself, invalid UTF-8, a limit.
  return pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(text), subject.size(), 0, 0,
                     data.get(), match_context()) >= 0;
}

}  // namespace base
