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
};
inline constexpr DownloadBarTexts kDownloadBarTexts{"Open", "Show in folder", "Close",
                                                    "unknown error", "could not be opened"};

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

// The fraction the progress bar shows: `estimated` kept within 0..1 when the total length is
// known (`expected_length` > 0); nothing when it is not, and the bar pulses instead.
std::optional<double> download_fraction(double estimated, uint64_t expected_length);

}  // namespace webhost
