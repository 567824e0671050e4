#include "platform/gtk/gtk_downloads.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/gtk/gtk_download_bar.h"
#include "webhost/download_status.h"
#include "webhost/downloads.h"

namespace platform::gtk {

namespace {

namespace fs = std::filesystem;

// `path` with symbolic links resolved as far as it exists, so that a download folder that
// is the home folder under another name is recognised.
std::string resolved(const char* path) {
  if (path == nullptr || *path == '\0') return "";
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(path, error);
  return error ? std::string(path) : canonical.string();
}

std::string download_folder() {
  return webhost::download_folder(resolved(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)),
                                  resolved(g_get_home_dir()));
}

bool path_taken(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// What a download is called in its log lines: the name of its file once it has one, the
// address asked for before that.
constexpr char kNameKey[] = "velmora-download-name";
// The reason a download failed with, kept until "finished" reports it.
constexpr char kFailedKey[] = "velmora-download-failed";

std::string name_of(WebKitDownload* download) {
  if (auto* name = static_cast<const char*>(g_object_get_data(G_OBJECT(download), kNameKey))) {
    return name;
  }
  return webkit_uri_request_get_uri(webkit_download_get_request(download));
}

void log_change(WebKitDownload* download, webhost::DownloadState state,
                std::string_view reason = {}) {
  const std::string line = webhost::download_log_line(name_of(download), state, reason);
  webhost::write_download_line(line);
}

// The name the server suggested, read from the response's Content-Disposition as it was
// sent: WebKit's own suggestion is a C string, which ends at the first NUL the name holds and
// so loses what follows it, the extension too.
std::string suggested_name(WebKitDownload* download, const char* suggested) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
  const char* disposition =
      headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  if (disposition != nullptr) {
    if (auto name = webhost::disposition_file_name(disposition)) return *name;
  }
  return suggested ? suggested : "";
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const std::string folder = download_folder();
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  const std::string path = webhost::free_download_path(
      folder, webhost::download_file_name(suggested_name(download, suggested)), path_taken);
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  webkit_download_set_destination(download, uri);
  g_free(uri);

  const std::string name = fs::path(path).filename().string();
  g_object_set_data_full(G_OBJECT(download), kNameKey, g_strdup(name.c_str()), g_free);
  show_in_download_bar(download, name, path);
  log_change(download, webhost::DownloadState::Running);
  return TRUE;
}

// Why a download the connection calls finished is short of its announced length, if it is.
std::optional<std::string> shortfall_of(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  if (response == nullptr) return std::nullopt;
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* encoding =
      headers ? soup_message_headers_get_one(headers, "Content-Encoding") : nullptr;
  const bool encoded = encoding != nullptr && g_ascii_strcasecmp(encoding, "identity") != 0;
  return webhost::download_shortfall(webkit_download_get_received_data_length(download),
                                     webkit_uri_response_get_content_length(response), encoded);
}

// The end of a download, shown and then logged.
void report_end(WebKitDownload* download, webhost::DownloadState state,
                std::string_view reason = {}) {
  show_download_ended(download, state, reason);
  log_change(download, state, reason);
}

// Remembers the failure; "finished" follows and reports it.
void on_failed(WebKitDownload* download, GError* error, gpointer) {
  const std::string reason = error ? error->message : "";
  g_object_set_data_full(G_OBJECT(download), kFailedKey, g_strdup(reason.c_str()), g_free);
}

void on_finished(WebKitDownload* download, gpointer) {
  if (auto* reason = static_cast<const char*>(g_object_get_data(G_OBJECT(download), kFailedKey))) {
    report_end(download, webhost::DownloadState::Failed, reason);
  } else if (auto shortfall = shortfall_of(download)) {
    report_end(download, webhost::DownloadState::Failed, *shortfall);
  } else {
    report_end(download, webhost::DownloadState::Finished);
  }
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(&on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(&on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(&on_finished), nullptr);
}

}  // namespace

void save_downloads_of(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(&on_download_started), nullptr);
}

}  // namespace platform::gtk
