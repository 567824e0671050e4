#pragma once
// Downloads of a web context: each is saved in the user's download folder under a safe form
// of its suggested name (webhost/downloads.h: no leading dot, no control characters, a
// numbered name when that file exists already), and a failed download is reported on
// standard error, so nothing is lost without a word.

#include <webkit2/webkit2.h>

namespace platform::gtk {

void save_downloads_of(WebKitWebContext* context);

}  // namespace platform::gtk
