#include "platform/gtk/web_contexts.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "base/process_paths.h"
#include "platform/gtk/gtk_downloads.h"

namespace platform::gtk {

namespace {

// The folder another program named for the web process extension, if one did.
std::optional<std::string>& named_extensions_folder() {
  static std::optional<std::string> folder;
  return folder;
}

// The folder of the web process extension that carries direct calls: the one installed beside
// the program, unless a test program named another; without it they take the script-world way.
// The program never takes the folder from its environment, which would let whoever sets that
// load code into every web process.
std::string web_extensions_folder() {
  if (const auto& named = named_extensions_folder()) return *named;
  const auto program = base::executable_path();
  if (!program) return {};
  const std::filesystem::path folder = std::filesystem::path(*program).parent_path();
  return (folder / VELMORA_WEB_EXTENSIONS_FROM_PROGRAM).lexically_normal().string();
}

}  // namespace

void use_web_extensions_folder(std::string folder) {
  named_extensions_folder() = std::move(folder);
}

WebKitWebContext* WebContexts::for_folder(const ContextSettings& settings) {
  Entry& entry = contexts_[settings.profile_folder];
  if (!entry.context) entry.context = create(settings);
  return entry.context.get();
}

GObjectPtr<WebKitWebContext> WebContexts::create(const ContextSettings& settings) {
  const std::filesystem::path folder(settings.profile_folder);
  const std::string data = folder.string();
  const std::string cache = (folder / "cache").string();
  auto data_manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  if (settings.proxy) {
    WebKitNetworkProxySettings* proxy =
        webkit_network_proxy_settings_new(settings.proxy->c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(data_manager.get(),
                                                           WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
    webkit_network_proxy_settings_free(proxy);
  }
  auto owned = GObjectPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(data_manager.get()));
  WebKitWebContext* context = owned.get();

  // The front end is remote content: its web processes run in a sandbox.
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  if (const std::string extensions = web_extensions_folder(); !extensions.empty()) {
    webkit_web_context_set_web_extensions_directory(context, extensions.c_str());
  }
  const std::string cookies = (folder / "cookies.sqlite").string();
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context),
                                               cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  const gchar* languages[] = {settings.language.c_str(), nullptr};
  webkit_web_context_set_preferred_languages(context, languages);
  save_downloads_of(context);
  if (automation_) {
    allow_automation(context, *automation_);
    automation_.reset();
  }
  return owned;
}

void WebContexts::register_scheme(WebKitWebContext* context, const std::string& scheme) {
  for (auto& [folder, entry] : contexts_) {
    if (entry.context.get() != context || entry.schemes.contains(scheme)) continue;
    entry.schemes[scheme] = true;
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_scheme_request_, nullptr,
                                           nullptr);
    // Pages of any origin may call the host's schemes; answers carry their own CORS headers.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  }
}

}  // namespace platform::gtk
