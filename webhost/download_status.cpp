/*
 * Words the status texts and log lines of downloads and works out two facts about their progress:
 * whether a body ended short and how full the bar is. Both the status text and the log line take
 * their state's row from one table, which also says whether a reason is appended. Log lines are
 * flattened to a single line after they are put together, and writing them out is a separate call.
 */
#include "webhost/download_status.h"

#include <algorithm>
#include <iterator>

#include "base/diagnostics.h"

namespace webhost {

namespace {

// A start and an end line for each download: room for a few downloads at once.
constexpr base::DiagnosticKind kDownloadLines{"download", 10};

struct StateTexts {
  DownloadState state;
  std::string_view shown;   // in the bar
  std::string_view logged;  // in the log line
  bool with_reason;
};

constexpr StateTexts kStateTexts[] = {
    {DownloadState::Running, "Downloading", "started", false},
    {DownloadState::Finished, "Saved", "finished", false},
    {DownloadState::Failed, "Failed", "failed", true},
};

// Dereferences the search result without testing for the end, so each DownloadState needs a row in
// kStateTexts; a new state must be added there too.
const StateTexts& texts_of(DownloadState state) {
  return *std::find_if(std::begin(kStateTexts), std::end(kStateTexts),
                       [&](const StateTexts& texts) { return texts.state == state; });
}

std::string_view reason_or_unknown(std::string_view reason) {
  return reason.empty() ? kDownloadBarTexts.unknown_reason : reason;
}

// `text` with every carriage return and line feed replaced by a space.
std::string one_line(std::string_view text) {
  std::string out(text);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return out;
}

std::string with_reason(std::string_view text, std::string_view reason) {
  return std::string(text) + ": " + std::string(reason_or_unknown(reason));
}

// `text` with `placeholder` replaced by `value`.
void filled(std::string& text, std::string_view placeholder, const std::string& value) {
  // Replaces the first occurrence only and leaves the text alone when the placeholder is absent.
  const std::size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
}

}  // namespace

std::string download_status_text(DownloadState state, std::string_view reason) {
  const StateTexts& texts = texts_of(state);
  return texts.with_reason ? with_reason(texts.shown, reason) : std::string(texts.shown);
}

std::string download_log_line(std::string_view name, DownloadState state, std::string_view reason) {
  const StateTexts& texts = texts_of(state);
  const std::string change =
      texts.with_reason ? with_reason(texts.logged, reason) : std::string(texts.logged);
  // Flattening the finished line covers the name and the reason alike; "a\r\nb" becomes "a", two
  // spaces and "b".
  return one_line("download: " + std::string(name) + " " + change);
}

std::string download_open_failed_line(std::string_view name, std::string_view reason) {
  return one_line("download: " + std::string(name) + " " +
                  with_reason(kDownloadBarTexts.open_failed, reason));
}

std::optional<std::string> download_shortfall(uint64_t received, uint64_t expected, bool encoded) {
  // Receiving more than was announced is not a shortfall. With 1000 bytes expected, 300 received
  // gives "the connection ended after 300 of 1000 bytes", while 1000 or 1200 gives nothing.
  if (encoded || expected == 0 || received >= expected) return std::nullopt;
  std::string reason(kDownloadBarTexts.cut_short);
  filled(reason, "{received}", std::to_string(received));
  filled(reason, "{expected}", std::to_string(expected));
  return reason;
}

std::optional<double> download_fraction(double estimated, uint64_t expected_length) {
  if (expected_length == 0) return std::nullopt;
  // An estimate outside the range is pulled to its nearest end, so 1.2 shows as a full bar and
  // -0.1 as an empty one.
  return std::clamp(estimated, 0.0, 1.0);
}

void write_download_line(std::string_view line) {
  base::write_diagnostic(kDownloadLines, line);
}

}  // namespace webhost
