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

namespace platform::gtk {

// Puts a download bar below the window's content (its one child), once: later calls do
// nothing. Call it once the content is in the window.
void attach_download_bar(GtkWindow* window);

// Shows `download`, named `name` and saved at `path`, in the bar of the window that holds the
// web view it came from, and follows it until it finishes or fails. Nothing happens when that
// window has no bar (or the download has no web view).
void show_in_download_bar(WebKitDownload* download, const std::string& name,
                          const std::string& path);

}  // namespace platform::gtk
