#include "webhost/app_scheme.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/ascii.h"
#include "base/percent_encode.h"
#include "webhost/content_type.h"
#include "webhost/platform_profile.h"

namespace webhost {

namespace {

constexpr std::string_view kIndexFile = "index.html";
constexpr std::string_view kAllowOrigin = "Access-Control-Allow-Origin";
constexpr std::string_view kContentType = "Content-Type";
constexpr std::string_view kPlainText = "text/plain";

std::string_view without_query_or_fragment(std::string_view url) {
  return url.substr(0, url.find_first_of("?#"));
}

// Where the app scheme's files live. The handler sees every request URL in the own-scheme form,
// whichever form the page used (the routing rewrites the other).
const std::string& app_scheme_root() {
  static const std::string root =
      custom_scheme_origin(CustomSchemeForm::OwnScheme, kAppSchemeName, false);
  return root;
}

std::string_view path_under_root(std::string_view url) {
  const std::string& root = app_scheme_root();
  return url.starts_with(root) ? url.substr(root.size()) : std::string_view();
}

// Sets the header `name` to `value`: the first header of that name (in any letter case) takes
// the value, or the header is appended. Extra headers therefore cannot add a second
// Access-Control-Allow-Origin or Content-Type, which a browser would refuse.
void set_header(HeaderList& headers, std::string_view name, std::string_view value) {
  const auto found = std::find_if(headers.begin(), headers.end(), [&](const auto& header) {
    return base::ascii::equals_ignoring_case(header.first, name);
  });
  if (found == headers.end()) {
    headers.emplace_back(name, value);
  } else {
    found->second = value;
  }
}

// The names tried for `path`, in order.
std::vector<std::string> candidates(const std::string& path) {
  return {path, path + ".html", path + "/index.html", std::string(kIndexFile)};
}

const AssetTable::value_type* find_asset(const AssetTable& assets, const std::string& path) {
  for (const auto& name : candidates(path)) {
    if (auto found = assets.find(name); found != assets.end()) return &*found;
  }
  return nullptr;
}

}  // namespace

std::string asset_path(std::string_view request_url) {
  std::string_view path = path_under_root(without_query_or_fragment(request_url));
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = base::replace_invalid_utf8(base::percent_decode(path));
  if (decoded.starts_with('/')) decoded.erase(0, 1);
  return decoded.empty() ? std::string(kIndexFile) : decoded;
}

SchemeResponse serve_asset(const AssetTable& assets, std::string_view request_url,
                           std::string_view window_origin, const HeaderList& extra_headers) {
  SchemeResponse response;
  response.headers = extra_headers;
  set_header(response.headers, kAllowOrigin, window_origin);
  const std::string path = asset_path(request_url);
  if (const auto* asset = find_asset(assets, path)) {
    response.status = 200;
    set_header(response.headers, kContentType, content_type(asset->first, asset->second));
    response.body = asset->second;
  } else {
    response.status = 500;
    set_header(response.headers, kContentType, kPlainText);
    response.body = std::string(kAssetNotFound) + path;
  }
  return response;
}

SchemeHandler make_app_scheme_handler(AssetTable assets, std::string window_origin,
                                      HeaderList extra_headers) {
  auto shared = std::make_shared<const AssetTable>(std::move(assets));
  return [shared, origin = std::move(window_origin), extra = std::move(extra_headers)](
             const SchemeRequest& request, const SchemeResponder& respond) {
    respond(serve_asset(*shared, request.url, origin, extra));
  };
}

}  // namespace webhost
