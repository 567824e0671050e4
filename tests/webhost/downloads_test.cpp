#include "webhost/downloads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace webhost {
namespace {

// The separator the system puts between a folder and a name appended to it.
const std::string kSeparator(1, static_cast<char>(std::filesystem::path::preferred_separator));

TEST(DownloadNameTest, SuggestedNamesBecomeSafeVisibleFileNames) {
  struct Case {
    std::string suggested;
    const char* name;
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
  };
  for (const auto& c : cases) EXPECT_EQ(download_file_name(c.suggested), c.name) << c.reason;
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
  std::set<std::string> taken = {in_d("report.pdf"), in_d("report (2).pdf"), in_d("notes"),
                                 in_d("R\xC3\xA9sum\xC3\xA9 \xE2\x9C\x93.txt")};
  const auto in_use = [&](const std::string& path) { return taken.contains(path); };
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"free.pdf", in_d("free.pdf"), "a free name is used as it is"},
      {"report.pdf", in_d("report (3).pdf"), "numbers go up past every taken one"},
      {"notes", in_d("notes (2)"), "a name without extension gets the number at its end"},
      {"R\xC3\xA9sum\xC3\xA9 \xE2\x9C\x93.txt", in_d("R\xC3\xA9sum\xC3\xA9 \xE2\x9C\x93 (2).txt"),
       "a name beyond ASCII stays UTF-8 through the numbering"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(free_download_path("/d", c.name, in_use), c.path) << c.reason;
}

}  // namespace
}  // namespace webhost
