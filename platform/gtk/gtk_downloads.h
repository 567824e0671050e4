#pragma once
// Downloads of a web context: each is saved under its suggested name in the user's
// download folder (a numbered name when that file exists already), and a failed download
// is reported on standard error, so nothing is lost without a word.

#include <webkit2/webkit2.h>

#include <string>

namespace platform::gtk {

void save_downloads_of(WebKitWebContext* context);

// The file a download suggested as `suggested` is saved to inside `folder`: only its last
// path component is used, and " (2)", " (3)" ... is added before the extension when a file
// of that name exists.
std::string download_destination(const std::string& folder, const std::string& suggested);

}  // namespace platform::gtk
