#include "webhost/download_status.h"

#include <gtest/gtest.h>

namespace webhost {
namespace {

TEST(DownloadStatusTest, TheBarAndTheLogSayTheSameChange) {
  struct Case {
    DownloadState state;
    const char* name;
    const char* reason;
    const char* shown;
    const char* logged;
    const char* why;
  };
  const Case cases[] = {
      {DownloadState::Running, "a.bin", "", "Downloading", "download: a.bin started",
       "a running download"},
      {DownloadState::Finished, "a (2).bin", "", "Saved", "download: a (2).bin finished",
       "a saved one, under the name it was saved as"},
      {DownloadState::Failed, "a.bin", "Connection terminated unexpectedly",
       "Failed: Connection terminated unexpectedly",
       "download: a.bin failed: Connection terminated unexpectedly", "a failure and its reason"},
      {DownloadState::Failed, "a.bin", "", "Failed: unknown error",
       "download: a.bin failed: unknown error", "a failure without a reason still says so"},
      {DownloadState::Failed, "a.bin", "first\nsecond\r\nthird", "Failed: first\nsecond\r\nthird",
       "download: a.bin failed: first second  third",
       "a reason with line breaks stays one log line"},
      {DownloadState::Running, "http://h/x\ny", "", "Downloading", "download: http://h/x y started",
       "so does an address named before the file has a name"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(download_status_text(c.state, c.reason), c.shown) << c.why;
    EXPECT_EQ(download_log_line(c.name, c.state, c.reason), c.logged) << c.why;
  }
  EXPECT_EQ(download_open_failed_line("a.bin", "no handler\nfor text"),
            "download: a.bin could not be opened: no handler for text");
}

TEST(DownloadStatusTest, ABodyShorterThanAnnouncedIsAFailure) {
  struct Case {
    uint64_t received;
    uint64_t expected;
    bool encoded;
    std::optional<std::string> reason;
    const char* why;
  };
  const Case cases[] = {
      {98304, 196608, false, "the connection ended after 98304 of 196608 bytes",
       "the connection dropped mid-body"},
      {0, 10, false, "the connection ended after 0 of 10 bytes", "nothing of the body came"},
      {196608, 196608, false, std::nullopt, "the whole body"},
      {200, 100, false, std::nullopt, "more than announced is not short"},
      {5000, 0, false, std::nullopt, "no length was announced"},
      {0, 0, false, std::nullopt, "an empty file without a length"},
      {50, 100, true, std::nullopt, "an encoded body's length counts other bytes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(download_shortfall(c.received, c.expected, c.encoded), c.reason) << c.why;
  }
}

TEST(DownloadStatusTest, TheBarPulsesOnlyWhenTheLengthIsUnknown) {
  EXPECT_EQ(download_fraction(0.25, 1000), 0.25);
  EXPECT_EQ(download_fraction(1.5, 1000), 1.0) << "more than announced still shows a full bar";
  EXPECT_EQ(download_fraction(-0.1, 1000), 0.0);
  EXPECT_EQ(download_fraction(0.25, 0), std::nullopt) << "no length: the bar pulses";
}

}  // namespace
}  // namespace webhost
