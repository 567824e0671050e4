#include "webhost/downloads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace webhost {
namespace {

// The separator the system puts between a folder and a name appended to it.
const std::string kSeparator(1, static_cast<char>(std::filesystem::path::preferred_separator));

// `count` copies of `text`.
std::string repeated(std::string_view text, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

TEST(DownloadNameTest, SuggestedNamesBecomeSafeVisibleFileNames) {
  struct Case {
    std::string suggested;
    std::string name;
    const char* reason;
  };
  const Case cases[] = {
      {"report.pdf", "report.pdf", "an ordinary name is kept"},
      {"Résumé ✓.txt", "Résumé ✓.txt", "letters of any script are kept"},
      {"a b (1).tar.gz", "a b (1).tar.gz", "spaces, brackets and inner dots are kept"},
      {".bashrc", "bashrc", "a leading dot would hide the file"},
      {"...profile", "profile", "every leading dot goes"},
      {"..", "download", "nothing is left of a parent reference"},
      {".", "download", "nor of the current folder"},
      {"", "download", "no suggestion at all"},
      {"../../.ssh/authorized_keys", "authorized_keys", "a path keeps only its last part"},
      {"..\\..\\evil.exe", "evil.exe", "a backslash separates as well"},
      {"folder/", "download", "a path ending in a separator names no file"},
      {"line\nbreak.txt", "line_break.txt", "a C0 control becomes _"},
      {std::string("nul\0byte", 8), "nul_byte", "so does a NUL"},
      {"tab\there\x7f.txt", "tab_here_.txt", "tab and DEL too"},
      {"c1\xc2\x85next.txt", "c1_next.txt", "a C1 control (U+0085)"},
      {"invoice\xe2\x80\xaetxt.exe", "invoice_txt.exe", "a right-to-left override"},
      {"iso\xe2\x81\xa6late\xe2\x81\xa9.txt", "iso_late_.txt", "bidirectional isolates"},
      {"\n.hidden", "_.hidden", "a replaced control leaves the name visible"},
      {"bad\xff.bin", "bad\xef\xbf\xbd.bin", "a byte that is not UTF-8 becomes U+FFFD"},
      {std::string("nul\0byte.txt", 12), "nul_byte.txt", "a NUL inside keeps the extension"},
      {std::string(300, 'a') + ".txt", std::string(251, 'a') + ".txt",
       "a long name is cut to 255 bytes before its extension"},
      {std::string(255, 'a'), std::string(255, 'a'), "255 bytes are kept"},
      {std::string(256, 'a'), std::string(255, 'a'), "one more is cut"},
      {repeated("\xC3\xA9", 200) + ".pdf", repeated("\xC3\xA9", 125) + ".pdf",
       "the cut never splits a two-byte character"},
      {repeated("\xE2\x9C\x93", 100) + ".txt", repeated("\xE2\x9C\x93", 83) + ".txt",
       "nor a three-byte one"},
      {std::string(260, 'a') + "." + std::string(40, 'e'), std::string(255, 'a'),
       "a text after the dot too long for an extension is cut like the rest"},
      {std::string("nul\0", 4) + std::string(300, 'b') + ".txt",
       "nul_" + std::string(247, 'b') + ".txt", "a NUL and a long name together"},
  };
  for (const auto& c : cases) EXPECT_EQ(download_file_name(c.suggested), c.name) << c.reason;
}

TEST(DownloadNameTest, ContentDispositionNamesTheFileWithEveryByteItHolds) {
  struct Case {
    const char* header;
    std::optional<std::string> name;
    const char* reason;
  };
  const Case cases[] = {
      {"attachment; filename=\"report.pdf\"", "report.pdf", "a quoted name"},
      {"attachment; filename=report.pdf", "report.pdf", "a token"},
      {"attachment;filename = \"a \\\"b\\\".txt\" ", "a \"b\".txt",
       "escapes and spaces around the parts"},
      {"attachment; filename*=UTF-8''nul%00byte.txt", std::string("nul\0byte.txt", 12),
       "a percent-encoded NUL is kept, so the extension after it is not lost"},
      {"attachment; filename=\"plain.txt\"; filename*=utf-8'en'r%C3%A9sum%C3%A9.txt",
       "r\xC3\xA9sum\xC3\xA9.txt", "the extended form wins, in any letter case"},
      {"attachment; filename*=ISO-8859-1''caf%E9.txt; filename=cafe.txt", "cafe.txt",
       "an extended form in another character set is passed over"},
      {"attachment; size=3; filename=\"x;y.txt\"", "x;y.txt",
       "other parameters and a separator inside quotes"},
      {"attachment", std::nullopt, "no parameters"},
      {"inline; name=\"a.txt\"", std::nullopt, "no file name among them"},
  };
  for (const auto& c : cases) EXPECT_EQ(disposition_file_name(c.header), c.name) << c.reason;
}

TEST(DownloadNameTest, TheHomeFolderItselfIsNeverTheDownloadFolder) {
  struct Case {
    const char* user_folder;
    std::string folder;
    const char* reason;
  };
  const std::string home_downloads = "/home/me" + kSeparator + "Downloads";
  const Case cases[] = {
      {"/home/me/Downloads", "/home/me/Downloads", "the desktop's folder"},
      {"/home/me/Telechargements", "/home/me/Telechargements", "under any name"},
      {"/data/incoming", "/data/incoming", "outside the home folder"},
      {"/home/me/Downloads/", "/home/me/Downloads/", "kept as the desktop gives it"},
      {"", home_downloads, "none set"},
      {"/home/me", home_downloads, "the home folder means there is none"},
      {"/home/me/", home_downloads, "with a trailing separator"},
      {"/home/./me", home_downloads, "in another spelling"},
      {"/home/me/docs/..", home_downloads, "through a parent reference"},
      {"/home", "/home", "the folder above home is not home"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(download_folder(c.user_folder, "/home/me"), c.folder) << c.reason;
}

TEST(DownloadNameTest, ATakenPathGetsTheNextFreeNumberBeforeTheExtension) {
  const auto in_d = [](const std::string& name) { return "/d" + kSeparator + name; };
  const std::string long_name = std::string(251, 'a') + ".txt";
  std::set<std::string> taken = {in_d("report.pdf"), in_d("report (2).pdf"), in_d("notes"),
                                 in_d("R\xC3\xA9sum\xC3\xA9 \xE2\x9C\x93.txt"), in_d(long_name)};
  const auto in_use = [&](const std::string& path) { return taken.contains(path); };
  struct Case {
    std::string name;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"free.pdf", in_d("free.pdf"), "a free name is used as it is"},
      {"report.pdf", in_d("report (3).pdf"), "numbers go up past every taken one"},
      {"notes", in_d("notes (2)"), "a name without extension gets the number at its end"},
      {"R\xC3\xA9sum\xC3\xA9 \xE2\x9C\x93.txt", in_d("R\xC3\xA9sum\xC3\xA9 \xE2\x9C\x93 (2).txt"),
       "a name beyond ASCII stays UTF-8 through the numbering"},
      {long_name, in_d(std::string(247, 'a') + " (2).txt"),
       "the number takes its room from the stem of a name already 255 bytes long"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(free_download_path("/d", c.name, in_use), c.path) << c.reason;
}

}  // namespace
}  // namespace webhost
