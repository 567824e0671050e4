// Compiles patterns with one fixed set of options and runs each match under limits held in a match
// context. A failed compile turns PCRE2's error code into text; a match gets fresh match data
// sized for its code and hands it back with the raw result. The width macro has to stand before
// pcre2.h, which maps its generic names to the 8-bit functions by it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "base/pcre2_engine.h"

#include <pcre2.h>

#include <array>
#include <string>

namespace base::pcre2 {
namespace {

// Bounds on one match: backtracking steps, nesting of backtracking points and the memory
// they take (KiB). Addresses, URL components and arguments are short; a pattern that needs
// more gives up.
constexpr uint32_t kMatchLimit = 1'000'000;
constexpr uint32_t kDepthLimit = 100'000;
// Given in KiB, so this is 20 MiB.
constexpr uint32_t kHeapLimitKib = 20 * 1024;

constexpr uint32_t kCompileOptions =
    PCRE2_UTF | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C | PCRE2_MATCH_UNSET_BACKREF;

// Owns the context for one compile; copying is deleted because two copies would free the same
// pointer.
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
  // A negative length means PCRE2 has no text for the code or the buffer is too small, so the
  // number stands in.
  if (length < 0) return "error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(length));
}

// PCRE2 refuses a null pointer even for empty text.
PCRE2_SPTR text_pointer(std::string_view text) {
  return reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
}

}  // namespace

void CodeFree::operator()(pcre2_code* code) const {
  pcre2_code_free(code);
}

void MatchDataFree::operator()(pcre2_match_data* data) const {
  pcre2_match_data_free(data);
}

Result<Code> compile(std::string_view pattern, uint32_t options) {
  const CompileContext context;
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  Code code(pcre2_compile(text_pointer(pattern), pattern.size(), kCompileOptions | options,
                          &error_code, &error_offset, context.context));
  // The offset counts bytes of the pattern, as code units are 8 bits wide here.
  if (!code) return fail(error_text(error_code) + " at offset " + std::to_string(error_offset));
  return code;
}

pcre2_match_context* new_bounded_match_context() {
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(context, kMatchLimit);
  pcre2_set_depth_limit(context, kDepthLimit);
  pcre2_set_heap_limit(context, kHeapLimitKib);
  return context;
}

Match match(const pcre2_code* code, std::string_view subject, pcre2_match_context* context) {
  MatchData data(pcre2_match_data_create_from_pattern(code, nullptr));
  // Reported as a negative result like the engine's own failures, so a caller that tests the
  // result first never touches the null data.
  if (!data) return {PCRE2_ERROR_NOMEMORY, nullptr};
  const int result =
      pcre2_match(code, text_pointer(subject), subject.size(), 0, 0, data.get(), context);
  return {result, std::move(data)};
}

}  // namespace base::pcre2
