#include "platform/win32/runtime_downloads.h"

#include <shlobj.h>

#include <filesystem>
#include <string>

#include "base/process_paths.h"
#include "base/windows_text.h"
#include "webhost/download_status.h"
#include "webhost/downloads.h"

namespace platform::win32 {

namespace {

namespace fs = std::filesystem;

// A known folder of the user's, in UTF-8; empty when the system has none.
std::string known_folder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::string found;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) {
    found = base::utf8_text(path);
  }
  CoTaskMemFree(path);
  return found;
}

std::string download_folder() {
  return webhost::download_folder(known_folder(FOLDERID_Downloads), known_folder(FOLDERID_Profile));
}

bool path_taken(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(base::path_from_utf8(path), ignored));
}

// The name the server suggested in its Content-Disposition, else the file name of the path
// the runtime would save to.
std::string suggested_name(runtime::ICoreWebView2DownloadStartingEventArgs& args) {
  ComRef<runtime::ICoreWebView2DownloadOperation> operation;
  LPWSTR disposition = nullptr;
  if (SUCCEEDED(args.get_DownloadOperation(operation.put())) && operation &&
      SUCCEEDED(operation->get_ContentDisposition(&disposition))) {
    if (auto name = webhost::disposition_file_name(take_text(disposition))) return *name;
  }
  LPWSTR runtime_path = nullptr;
  if (FAILED(args.get_ResultFilePath(&runtime_path))) return "";
  return base::utf8_path(base::path_from_utf8(take_text(runtime_path)).filename());
}

}  // namespace

void save_download(runtime::ICoreWebView2DownloadStartingEventArgs& args) {
  const std::string folder = download_folder();
  std::error_code ignored;
  fs::create_directories(base::path_from_utf8(folder), ignored);
  const std::string path = webhost::free_download_path(
      folder, webhost::download_file_name(suggested_name(args)), path_taken);
  args.put_ResultFilePath(base::wide_text(path).c_str());
  const std::string name = base::utf8_path(base::path_from_utf8(path).filename());
  webhost::write_download_line(webhost::download_log_line(name, webhost::DownloadState::Running));
}

}  // namespace platform::win32
