#pragma once
// Downloads of a web context: each is saved in the user's download folder under a safe form
// of its suggested name (webhost/downloads.h: no leading dot, no control characters, a
// numbered name when that file exists already). Each is shown in the download bar of the
// window it came from (gtk_download_bar.h), and each change of its state is written to
// standard error as one line (webhost/download_status.h): "download: <name> started",
// "... finished" or "... failed: <reason>", so nothing is lost without a word. A body that
// ends before the length its server announced is a failure, though the connection calls it
// finished; the partial file is left where it is.

#include <webkit2/webkit2.h>

namespace platform::gtk {

void save_downloads_of(WebKitWebContext* context);

}  // namespace platform::gtk
