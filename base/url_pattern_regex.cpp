#define PCRE2_CODE_UNIT_WIDTH 8
#include "base/url_pattern_regex.h"

#include <pcre2.h>

#include "base/url_pattern.h"

namespace base::url_pattern {
namespace {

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
    pcre2_match_context* created = pcre2::new_bounded_match_context();
    pcre2_set_callout(created, refuse_empty_capture, nullptr);
    return created;
  }();
  return context;
}

struct Match {
  MatchOutcome outcome = MatchOutcome::kUndecided;
  pcre2::MatchData data;  // set for kMatch only
};

// Runs the match. PCRE2 answers "no match" with PCRE2_ERROR_NOMATCH; every other negative
// result (a limit, no memory, a failed callout) means it gave up without deciding.
Match run_match(const pcre2_code* code, std::string_view subject) {
  pcre2::Match match = pcre2::match(code, subject, match_context());
  if (match.result == PCRE2_ERROR_NOMATCH) return {MatchOutcome::kNoMatch, nullptr};
  if (match.result < 0) return {};
  return {MatchOutcome::kMatch, std::move(match.data)};
}

}  // namespace

Result<std::shared_ptr<const Regex>> Regex::compile(std::string_view ecmascript, bool ignore_case) {
  Result<std::string> translated = translate_regex(ecmascript, ignore_case);
  if (!translated) return translated.error();
  auto code = pcre2::compile(*translated, ignore_case ? PCRE2_CASELESS : 0);
  if (!code) return url_pattern_failure(UrlPatternFailure::kInvalidRegexp);
  return std::shared_ptr<const Regex>(new Regex(std::move(code).value()));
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
