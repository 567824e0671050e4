#pragma once
// What the user is told about a download: the texts of the download bar and the one line the
// host writes to standard error at each change of a download's state. Every text lives in the
// tables of this unit, so the bar and the log never disagree. Pure functions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace webhost {

enum class DownloadState { Running, Finished, Failed };

// The fixed texts of the bar and of its log lines.
struct DownloadBarTexts {
  std::string_view open;            // button that opens the saved file
  std::string_view show_in_folder;  // button that opens the folder holding it
  std::string_view close;           // button that takes a finished or failed row away
  std::string_view unknown_reason;  // a failure that came without a reason
  std::string_view open_failed;     // log word when the desktop could not open a file
  std::string_view cut_short;       // reason of a body that ended before its announced length
};
inline constexpr DownloadBarTexts kDownloadBarTexts{
    .open = "Open",
    .show_in_folder = "Show in folder",
    .close = "Close",
    .unknown_reason = "unknown error",
    .open_failed = "could not be opened",
    .cut_short = "the connection ended after {received} of {expected} bytes",
};

// The status shown beside a download's name: "Downloading", "Saved" or "Failed: <reason>".
std::string download_status_text(DownloadState state, std::string_view reason = {});

// The log line (without its line end) for a download entering `state`:
// "download: <name> started", "download: <name> finished" or "download: <name> failed:
// <reason>". Line breaks in the name or the reason become spaces, so one change is one line.
std::string download_log_line(std::string_view name, DownloadState state,
                              std::string_view reason = {});

// The log line for a saved file (or its folder) that the desktop could not open:
// "download: <name> could not be opened: <reason>".
std::string download_open_failed_line(std::string_view name, std::string_view reason);

// Writes a download's log line to standard error, throttled: a page can start downloads as
// often as it likes.
void write_download_line(std::string_view line);

// Why a download its connection reports as finished has failed: its body ended before the
// length the server announced (`expected`, 0 when none was). Nothing when it is whole, or
// when the body was sent encoded (compressed), as the announced length then counts the
// encoded bytes and `received` the decoded ones.
std::optional<std::string> download_shortfall(uint64_t received, uint64_t expected, bool encoded);

// The fraction the progress bar shows: `estimated` kept within 0..1 when the total length is
// known (`expected_length` > 0); nothing when it is not, and the bar pulses instead.
std::optional<double> download_fraction(double estimated, uint64_t expected_length);

}  // namespace webhost
