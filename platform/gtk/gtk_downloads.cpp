#include "platform/gtk/gtk_downloads.h"

#include <cstdio>
#include <filesystem>

namespace platform::gtk {

namespace {

namespace fs = std::filesystem;

std::string download_folder() {
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return folder;
  return (fs::path(g_get_home_dir()) / "Downloads").string();
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const std::string folder = download_folder();
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  const std::string path = download_destination(folder, suggested ? suggested : "");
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

std::string download_destination(const std::string& folder, const std::string& suggested) {
  fs::path name = fs::path(suggested).filename();
  if (name.empty() || name == "." || name == "..") name = "download";
  fs::path candidate = fs::path(folder) / name;
  for (int n = 2; fs::exists(candidate); ++n) {
    candidate = fs::path(folder) /
                (name.stem().string() + " (" + std::to_string(n) + ")" + name.extension().string());
  }
  return candidate.string();
}

void save_downloads_of(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(&on_download_started), nullptr);
}

}  // namespace platform::gtk
