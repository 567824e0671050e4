#include "webhost/downloads.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace webhost {
namespace {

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
    const char* folder;
    const char* reason;
  };
  const Case cases[] = {
      {"/home/me/Downloads", "/home/me/Downloads", "the desktop's folder"},
      {"/home/me/Telechargements", "/home/me/Telechargements", "under any name"},
      {"/data/incoming", "/data/incoming", "outside the home folder"},
      {"/home/me/Downloads/", "/home/me/Downloads/", "kept as the desktop gives it"},
      {"", "/home/me/Downloads", "none set"},
      {"/home/me", "/home/me/Downloads", "the home folder means there is none"},
      {"/home/me/", "/home/me/Downloads", "with a trailing separator"},
      {"/home/./me", "/home/me/Downloads", "in another spelling"},
      {"/home/me/docs/..", "/home/me/Downloads", "through a parent reference"},
      {"/home", "/home", "the folder above home is not home"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(download_folder(c.user_folder, "/home/me"), c.folder) << c.reason;
}

TEST(DownloadNameTest, ATakenPathGetsTheNextFreeNumberBeforeTheExtension) {
  std::set<std::string> taken = {"/d/report.pdf", "/d/report (2).pdf", "/d/notes"};
  const auto in_use = [&](const std::string& path) { return taken.contains(path); };
  struct Case {
    const char* name;
    const char* path;
    const char* reason;
  };
  const Case cases[] = {
      {"free.pdf", "/d/free.pdf", "a free name is used as it is"},
      {"report.pdf", "/d/report (3).pdf", "numbers go up past every taken one"},
      {"notes", "/d/notes (2)", "a name without extension gets the number at its end"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(free_download_path("/d", c.name, in_use), c.path) << c.reason;
}

}  // namespace
}  // namespace webhost
