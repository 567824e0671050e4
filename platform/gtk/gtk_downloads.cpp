#include "platform/gtk/gtk_downloads.h"

#include <cstdio>
#include <filesystem>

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

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const std::string folder = download_folder();
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  const std::string path = webhost::free_download_path(
      folder, webhost::download_file_name(suggested ? suggested : ""), path_taken);
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  webkit_download_set_destination(download, uri);

  g_free(uri);
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  std::fprintf(stderr, "download of %s failed: %s\n", webkit_uri_request_get_uri(request),
               error ? error->message : "unknown error");
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(&on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(&on_failed), nullptr);
}

}  // namespace

void save_downloads_of(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(&on_download_started), nullptr);
}

}  // namespace platform::gtk
