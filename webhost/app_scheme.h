#pragma once
// The app scheme ("corvane"): serves the application's built-in files to its pages. Every
// answer carries the web view's origin as Access-Control-Allow-Origin.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "webhost/scheme.h"

namespace webhost {

// Files by name ("index.html", "assets/app.js"). The application's table is empty: its front
// end is remote.
using AssetTable = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;

inline constexpr std::string_view kAssetNotFound = "asset not found: ";

// The table name a request URL asks for: the URL up to the first "?" or "#"; the part after
// "corvane://localhost" (empty for any other URL); one trailing "/" dropped, percent-decoded
// (ill-formed UTF-8 replaced), one leading "/" dropped; "index.html" when that leaves nothing.
std::string asset_path(std::string_view request_url);

// Answers a request URL from `assets`. The first entry of the path, path + ".html",
// path + "/index.html" and "index.html" that exists is answered with status 200, its content
// type and its bytes; otherwise status 500, text/plain, "asset not found: " + path. Every answer
// starts with `extra_headers` and sets Access-Control-Allow-Origin to `window_origin`.
SchemeResponse serve_asset(const AssetTable& assets, std::string_view request_url,
                           std::string_view window_origin, const HeaderList& extra_headers);

// The app scheme's handler for one web view: serve_asset over a shared copy of the table,
// answering each request at once.
SchemeHandler make_app_scheme_handler(AssetTable assets, std::string window_origin,
                                      HeaderList extra_headers);

}  // namespace webhost
