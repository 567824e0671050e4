#pragma once
// Downloads of a web view on the runtime: each is saved in the user's download folder under a
// safe form of its suggested name (webhost/downloads.h: the name from Content-Disposition, else
// the runtime's own, with no leading dot, no folder part and no control characters, numbered
// when that file exists already), the same names and folder as on Linux. Each change of its
// state is written to standard error as one line, as on Linux (webhost/download_status.h):
// "download: <name> started", "... finished" or "... failed: <reason>"; the runtime's own
// download bubble shows its progress.

#include "platform/win32/runtime_com.h"
#include "platform/win32/webview_runtime_api.h"

namespace platform::win32 {

// Chooses where the download `args` starts is saved, making the folder if need be.
void save_download(runtime::ICoreWebView2DownloadStartingEventArgs& args);

}  // namespace platform::win32
