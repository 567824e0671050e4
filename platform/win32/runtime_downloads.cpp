/*
 * Sends a starting download to a free path in the user's download folder and logs how it goes.
 * save_download settles the folder, then the name, then a path not yet taken, and gives that path
 * to the runtime before logging the start. A state-changed handler then carries the name for the
 * rest of the download and passes each change to log_end, which writes a line only for an outcome:
 * finished, or failed with a reason.
 */
#include "platform/win32/runtime_downloads.h"

#include <shlobj.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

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
  // The system asks for this call whether or not the lookup succeeded; freeing null does nothing.
  CoTaskMemFree(path);
  return found;
}

std::string download_folder() {
  return webhost::download_folder(known_folder(FOLDERID_Downloads), known_folder(FOLDERID_Profile));
}

// Why a download was interrupted, in words; a reason not named here is the bar's "unknown
// error". A paused download is not over and has no line.
struct InterruptText {
  runtime::DownloadInterruptReason reason;
  std::string_view text;
};
constexpr std::array<InterruptText, 9> kInterruptTexts = {{
    {runtime::DownloadInterruptReason::FileFailed, "the file could not be written"},
    {runtime::DownloadInterruptReason::FileAccessDenied, "access to the file was denied"},
    {runtime::DownloadInterruptReason::FileNoSpace, "the disk is full"},
    {runtime::DownloadInterruptReason::NetworkFailed, "the network failed"},
    {runtime::DownloadInterruptReason::NetworkTimeout, "the network timed out"},
    {runtime::DownloadInterruptReason::NetworkDisconnected, "the network was disconnected"},
    {runtime::DownloadInterruptReason::ServerFailed, "the server failed"},
    {runtime::DownloadInterruptReason::UserCanceled, "cancelled"},
    {runtime::DownloadInterruptReason::UserShutdown, "the program ended"},
}};

std::string_view interrupt_text(runtime::DownloadInterruptReason reason) {
  for (const auto& known : kInterruptTexts) {
    if (known.reason == reason) return known.text;
  }
  return webhost::kDownloadBarTexts.unknown_reason;
}

void log_change(const std::string& name, webhost::DownloadState state,
                std::string_view reason = {}) {
  webhost::write_download_line(webhost::download_log_line(name, state, reason));
}

// Writes the line of a download that ended, once it has.
void log_end(runtime::ICoreWebView2DownloadOperation& operation, const std::string& name) {
  runtime::DownloadState state = runtime::DownloadState::InProgress;
  // A state that cannot be read gives no line rather than a guessed outcome.
  if (FAILED(operation.get_State(&state))) return;
  if (state == runtime::DownloadState::Completed) {
    return log_change(name, webhost::DownloadState::Finished);
  }
  runtime::DownloadInterruptReason reason = runtime::DownloadInterruptReason::None;
  // The order matters: the reason is asked for only once the state is Interrupted, and it is
  // compared only if it could be read. A pause by the user also arrives as an interruption, so it
  // has to be told apart here.
  if (state != runtime::DownloadState::Interrupted ||
      FAILED(operation.get_InterruptReason(&reason)) ||
      reason == runtime::DownloadInterruptReason::UserPaused) {
    return;
  }
  log_change(name, webhost::DownloadState::Failed, interrupt_text(reason));
}

bool path_taken(const std::string& path) {
  std::error_code ignored;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as taken.
  return fs::exists(fs::symlink_status(base::path_from_utf8(path), ignored));
}

// The name the server suggested in its Content-Disposition, else the file name of the path
// the runtime would save to.
std::string suggested_name(runtime::ICoreWebView2DownloadStartingEventArgs& args,
                           runtime::ICoreWebView2DownloadOperation* operation) {
  LPWSTR disposition = nullptr;
  // The operation may be null, and the header may hold no usable name; both cases fall through to
  // the runtime's own path.
  if (operation && SUCCEEDED(operation->get_ContentDisposition(&disposition))) {
    if (auto name = webhost::disposition_file_name(take_text(disposition))) return *name;
  }
  LPWSTR runtime_path = nullptr;
  // The empty name is not final: save_download still passes it through
  // webhost::download_file_name.
  if (FAILED(args.get_ResultFilePath(&runtime_path))) return "";
  return base::utf8_path(base::path_from_utf8(take_text(runtime_path)).filename());
}

}  // namespace

void save_download(runtime::ICoreWebView2DownloadStartingEventArgs& args) {
  ComRef<runtime::ICoreWebView2DownloadOperation> operation;
  args.get_DownloadOperation(operation.put());
  const std::string folder = download_folder();
  std::error_code ignored;
  fs::create_directories(base::path_from_utf8(folder), ignored);
  const std::string path = webhost::free_download_path(
      folder, webhost::download_file_name(suggested_name(args, operation.get())), path_taken);
  args.put_ResultFilePath(base::wide_text(path).c_str());
  // Taken from the chosen path rather than the suggestion, so the log shows the name the file
  // really gets, including any number added to it.
  const std::string name = base::utf8_path(base::path_from_utf8(path).filename());
  log_change(name, webhost::DownloadState::Running);
  // Without the operation the path is still set and the start logged, but there is nothing to
  // report the end.
  if (!operation) return;
  // The name is captured by copy because the handler runs after this function has returned. The
  // operation holds its own reference to the handler, so it outlives `changed`.
  const auto changed = make_callback<runtime::ICoreWebView2StateChangedEventHandler>(
      [name](runtime::ICoreWebView2DownloadOperation* sender, IUnknown*) {
        if (sender) log_end(*sender, name);
        return S_OK;
      });
  runtime::EventToken token;
  operation->add_StateChanged(changed.get(), &token);
}

}  // namespace platform::win32
