#include "platform/win32/runtime_webview_host.h"

#include <ole2.h>

#include <string>

#include "base/windows_text.h"
#include "platform/win32/runtime_webview.h"
#include "webhost/browser_args.h"
#include "webhost/profile_folder.h"

namespace platform::win32 {

namespace {

// Media may play without a user gesture in every web view: no window setting turns it off.
constexpr bool kAutoplay = true;

// The browser's language: the user's default locale as Windows names it ("de-DE"), else
// `fallback` (the one the environment variables give).
std::string user_language(const std::string& fallback) {
  std::wstring name(LOCALE_NAME_MAX_LENGTH, L'\0');
  const int length = GetUserDefaultLocaleName(name.data(), LOCALE_NAME_MAX_LENGTH);
  if (length <= 1) return fallback;
  name.resize(static_cast<size_t>(length - 1));
  return webhost::browser_language(base::utf8_text(name));
}

}  // namespace

RuntimeWebviewHost::~RuntimeWebviewHost() {
  environments_.reset();
  if (com_entered_) OleUninitialize();
}

// The loop thread enters a single-threaded apartment with OLE (the runtime requires the
// apartment, drag and drop OLE), and the client library is loaded, both once.
base::Status RuntimeWebviewHost::start(const webhost::FoundRuntime& runtime) {
  if (!com_entered_) {
    const HRESULT entered = OleInitialize(nullptr);
    if (FAILED(entered)) {
      return base::fail("cannot enter a COM apartment: " +
                        base::windows_error_text(static_cast<unsigned long>(entered)));
    }
    com_entered_ = true;
  }
  if (environments_) return {};
  auto client = load_runtime_client(runtime, *sources_);
  if (!client) return client.error();
  environments_.emplace(*client);
  return {};
}

base::Result<std::unique_ptr<HostedWebview>> RuntimeWebviewHost::create(
    HWND parent, const webhost::FoundRuntime& runtime, const webhost::WindowAttributes& attributes,
    webhost::WebviewSpec spec, WebviewClosed on_closed) {
  if (auto started = start(runtime); !started) return started.error();
  if (auto created = webhost::create_folder_with_parents(spec.profile_folder); !created) {
    return created.error();
  }
  auto environment = environments_->for_folder({spec.profile_folder,
                                                webhost::browser_arguments(attributes, kAutoplay),
                                                user_language(spec.language)});
  if (!environment) return environment.error();
  // A browser process that exits takes its environment with it.
  auto browser_exited = [this, lost = environment->get()] {
    if (environments_) environments_->forget(lost);
  };
  auto webview =
      RuntimeWebview::create(parent, std::move(*environment), attributes, std::move(spec), post_,
                             {std::move(on_closed), std::move(browser_exited)});
  if (!webview) return webview.error();
  return std::unique_ptr<HostedWebview>(std::move(*webview));
}

}  // namespace platform::win32
