#pragma once
// One WebKit web context (browser environment) per profile folder, kept for the life of
// the process. Web views with the same folder share cookies, storage and web processes.

#include <webkit2/webkit2.h>

#include <map>
#include <optional>
#include <string>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_automation.h"

namespace platform::gtk {

struct ContextSettings {
  std::string profile_folder;
  std::string language;              // "en-US"
  std::optional<std::string> proxy;  // "http://host:port" or "socks5://host:port"
};

// Makes web contexts created from now on load web process extensions from `folder` (an empty
// text: from none) instead of the folder installed beside the program. For test programs, which
// run from the build tree; the program never calls it. Main thread only.
void use_web_extensions_folder(std::string folder);

class WebContexts {
 public:
  // Called for each custom-scheme request of a context, with the scheme's name.
  using SchemeCallback = void (*)(WebKitURISchemeRequest* request, gpointer data);

  // With `automation`, the first context created allows automation sessions, which drive the
  // web view it finds.
  explicit WebContexts(SchemeCallback on_scheme_request,
                       std::optional<AutomationHooks> automation = std::nullopt)
      : on_scheme_request_(on_scheme_request), automation_(automation) {}

  // The context for the folder; the first web view of a folder decides its settings.
  WebKitWebContext* for_folder(const ContextSettings& settings);

  // Makes `scheme` reach the scheme callback in this context (once per name).
  void register_scheme(WebKitWebContext* context, const std::string& scheme);

 private:
  struct Entry {
    GObjectPtr<WebKitWebContext> context;
    std::map<std::string, bool> schemes;
  };
  GObjectPtr<WebKitWebContext> create(const ContextSettings& settings);

  SchemeCallback on_scheme_request_;
  std::optional<AutomationHooks> automation_;
  std::map<std::string, Entry> contexts_;
};

}  // namespace platform::gtk
