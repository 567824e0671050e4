#define PCRE2_CODE_UNIT_WIDTH 8
#include "base/url_pattern_regex.h"

#include <pcre2.h>

#include "base/url_pattern.h"

namespace base::url_pattern {
namespace {

// Bounds on one match: backtracking steps, nesting of backtracking points, and the memory they
// take (KiB). A URL component is short; a pattern that needs more gives up undecided, and the
// caller chooses what that stands for.
constexpr uint32_t kMatchLimit = 1'000'000;
constexpr uint32_t kDepthLimit = 100'000;
constexpr uint32_t kHeapLimitKib = 20 * 1024;

// The callout "(?C'n')" that follows an optionally repeated group n refuses the repetition
// when the group captured nothing (see the translation of quantifiers).
int refuse_empty_capture(pcre2_callout_block* block, void*) {
  const std::string_view text(reinterpret_cast<const char*>(block->callout_string),
                              block->callout_string_length);
  uint32_t group = 0;
  for (char digit : text) group = group * 10 + static_cast<uint32_t>(digit - '0');
  if (group == 0 || group >= block->capture_top) return 0;
  const size_t first = size_t{2} * group;
  return block->offset_vector[first] == block->offset_vector[first + 1] ? 1 : 0;
}

pcre2_match_context* match_context() {
  // Built once; matching only reads it, so every thread can share it.
  static pcre2_match_context* const context = [] {
    pcre2_match_context* created = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(created, kMatchLimit);
    pcre2_set_depth_limit(created, kDepthLimit);
    pcre2_set_heap_limit(created, kHeapLimitKib);
    pcre2_set_callout(created, refuse_empty_capture, nullptr);
    return created;
  }();
  return context;
}

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

struct Match {
  MatchOutcome outcome = MatchOutcome::kUndecided;
  MatchData data;  // set for kMatch only
};

// Runs the match. PCRE2 answers "no match" with PCRE2_ERROR_NOMATCH; every other negative
// result (a limit, no memory, a failed callout) means it gave up without deciding.
Match run_match(const pcre2_code* code, std::string_view subject) {
  MatchData data(pcre2_match_data_create_from_pattern(code, nullptr));
  if (!data) return {};
  // PCRE2 refuses a null subject pointer even for an empty subject.
  const char* text = subject.empty() ? "" : subject.data();
  const int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text), subject.size(), 0, 0,
                                 data.get(), match_context());
  if (result == PCRE2_ERROR_NOMATCH) return {MatchOutcome::kNoMatch, nullptr};
  if (result < 0) return {};
  return {MatchOutcome::kMatch, std::move(data)};
}

}  // namespace

void Regex::CodeDeleter::operator()(pcre2_real_code_8* code) const {
  pcre2_code_free(code);
}

Result<std::shared_ptr<const Regex>> Regex::compile(std::string_view ecmascript, bool ignore_case) {
  Result<std::string> translated = translate_regex(ecmascript, ignore_case);
  if (!translated) return translated.error();
  const uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_UNSET_BACKREF |
                           PCRE2_NEVER_BACKSLASH_C | (ignore_case ? PCRE2_CASELESS : 0);
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated->data()), translated->size(), options,
                    &error_code, &error_offset, nullptr);
  if (code == nullptr) return url_pattern_failure(UrlPatternFailure::kInvalidRegexp);
  return std::shared_ptr<const Regex>(new Regex(code));
}

std::optional<Regex::Captures> Regex::exec(std::string_view subject) const {
  const Match match = run_match(code_.get(), subject);
  if (match.outcome != MatchOutcome::kMatch) return std::nullopt;
  uint32_t capture_count = 0;
  pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &capture_count);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.data.get());
  Captures captures;
  for (uint32_t group = 1; group <= capture_count; ++group) {
    const PCRE2_SIZE start = ovector[size_t{2} * group];
    if (start == PCRE2_UNSET) {
      captures.emplace_back();
    } else {
      captures.emplace_back(
          std::string(subject.substr(start, ovector[size_t{2} * group + 1] - start)));
    }
  }
  return captures;
}

MatchOutcome Regex::check(std::string_view subject) const {
  return run_match(code_.get(), subject).outcome;
}

}  // namespace base::url_pattern
