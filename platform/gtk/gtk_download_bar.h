#pragma once
// The download bar of a window: a strip below the window's content, hidden until a download
// from one of the window's pages is saved, with one row per download: the file name, a
// progress bar while it runs (pulsing when the length is unknown), then "Open" and "Show in
// folder" once it is saved, or the failure's text. Both buttons hand a file:// address to the
// desktop's default handler through GIO, without a command line and without waiting for it;
// a close button takes a finished or failed row away. The bar takes nothing from the page and
// never holds it up. Texts come from webhost/download_status.h.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "webhost/download_status.h"

namespace platform::gtk {

// Puts a download bar below the window's content (its one child), once: later calls do
// nothing. Call it once the content is in the window.
void attach_download_bar(GtkWindow* window);

// Shows `download`, named `name` and saved at `path`, in the bar of the window that holds the
// web view it came from, running, and follows its progress. Nothing happens when that window
// has no bar (or the download has no web view).
void show_in_download_bar(WebKitDownload* download, const std::string& name,
                          const std::string& path);

// Shows how `download` ended (Finished or Failed, with `reason`) in its row, if it has one.
// The caller decides the outcome: a body cut short is reported finished by the connection.
void show_download_ended(WebKitDownload* download, webhost::DownloadState state,
                         std::string_view reason = {});

}  // namespace platform::gtk
