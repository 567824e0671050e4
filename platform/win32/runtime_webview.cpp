/*
 * Puts one browser view into a child window of its own and connects it to the host's hooks.
 * Creation makes the container, waits for the controller, installs scripts, filters, events and
 * settings, and navigates last, so that the first page meets them all. Afterwards the runtime's
 * events drive the hooks, while the host moves and changes the view through the container.
 * Teardown has two depths: one drops the browser's objects and keeps the container, the other
 * destroys the container as well. Which pointers are null tells the stage.
 */
#include "platform/win32/runtime_webview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/win32/runtime_async.h"
#include "platform/win32/runtime_downloads.h"
#include "platform/win32/runtime_page_scripts.h"
#include "platform/win32/win32_menu.h"
#include "webhost/platform_profile.h"
#include "webhost/scheme_answers.h"
#include "webhost/scheme_routing.h"
#include "webhost/webview_failures.h"

namespace platform::win32 {

namespace {

constexpr wchar_t kContainerClass[] = L"VelmoraWebview";

base::Status checked(HRESULT result, std::string_view what) {
  if (FAILED(result)) return base::fail(runtime_failure_text(what, result));
  return {};
}

// A client area starts at 0,0, so right and bottom serve as its width and height. If the call
// fails, the zeroed rectangle stands for an empty area.
RECT client_rect(HWND window) {
  RECT area{};
  GetClientRect(window, &area);
  return area;
}

// Why a web process ended, from the reason the runtime gives (older runtimes give none).
struct EndReason {
  runtime::ProcessFailedReason reason;
  webhost::WebProcessEnd end;
};
constexpr std::array<EndReason, 2> kEndReasons = {{
    {runtime::ProcessFailedReason::OutOfMemory, webhost::WebProcessEnd::MemoryLimit},
    {runtime::ProcessFailedReason::Terminated, webhost::WebProcessEnd::Terminated},
}};

webhost::WebProcessEnd end_of(runtime::ICoreWebView2ProcessFailedEventArgs& args) {
  const auto detailed = query<runtime::ICoreWebView2ProcessFailedEventArgs2>(&args);
  runtime::ProcessFailedReason reason = runtime::ProcessFailedReason::Unexpected;
  // A runtime without the detailed interface, a failed read and a reason outside the table all
  // count as a crash.
  if (!detailed || FAILED(detailed->get_Reason(&reason))) return webhost::WebProcessEnd::Crashed;
  for (const auto& known : kEndReasons) {
    if (known.reason == reason) return known.end;
  }
  return webhost::WebProcessEnd::Crashed;
}

// The window message of a key press the web view offers; key releases take no accelerator.
struct KeyMessage {
  runtime::KeyEventKind kind;
  UINT message;
};
constexpr std::array<KeyMessage, 2> kKeyMessages = {{
    {runtime::KeyEventKind::KeyDown, WM_KEYDOWN},
    {runtime::KeyEventKind::SystemKeyDown, WM_SYSKEYDOWN},
}};

// What a scheme request of a page whose process ended is answered with.
webhost::SchemeResponse ended_answer(webhost::WebProcessEnd end) {
  return webhost::cors_text_response(503, webhost::web_process_end_text(end));
}

// A yes-or-no setting of the 1.0 settings and the value every web view gets.
struct FlagSetting {
  // A pointer to the setter, so that one loop can apply the whole table.
  HRESULT (STDMETHODCALLTYPE runtime::ICoreWebView2Settings::*put)(BOOL);
  bool value;
};

}  // namespace

// Runs for each web view, so a class that already exists counts as success. The class has no
// background brush, which is why paint_stopped fills the area itself.
base::Status RuntimeWebview::register_container_class() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &RuntimeWebview::container_proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kContainerClass;
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return base::fail("cannot register the web view's window class");
  }
  return {};
}

base::Result<std::unique_ptr<RuntimeWebview>> RuntimeWebview::create(
    HWND parent, ComRef<runtime::ICoreWebView2Environment> environment,
    const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec, LoopPost post,
    RuntimeWebviewEnds ends) {
  if (auto registered = register_container_class(); !registered) return registered.error();
  const RECT area = client_rect(parent);
  // WS_CLIPCHILDREN keeps the container's own painting off the browser's windows inside it.
  HWND container =
      CreateWindowExW(0, kContainerClass, L"", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                      area.right, area.bottom, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!container) return base::fail("cannot create the web view's window");
  const bool https = attributes.use_https_scheme;
  std::unique_ptr<RuntimeWebview> webview(
      new RuntimeWebview(container, std::move(spec), https, std::move(post), std::move(ends)));
  // The object owns the container from its constructor on, so returning here destroys both and
  // leaves no stray window in the parent.
  if (auto attached = webview->attach(std::move(environment), attributes); !attached) {
    return attached.error();
  }
  return webview;
}

RuntimeWebview::RuntimeWebview(HWND container, webhost::WebviewSpec spec, bool https, LoopPost post,
                               RuntimeWebviewEnds ends)
    : container_(container),
      spec_(std::move(spec)),
      https_(https),
      post_(std::move(post)),
      ends_(std::move(ends)) {
  // Messages sent while the window was being created found no pointer and took the default path.
  // From here on they reach this object, whose address must therefore stay the same.
  SetWindowLongPtrW(container_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

RuntimeWebview::~RuntimeWebview() {
  release_runtime();
}

// The controller goes before the window it lives in. Calling this twice is harmless, because each
// step tests or clears its pointer; the destructor relies on that after the page has closed
// itself.
void RuntimeWebview::release_runtime() {
  release_controller();
  if (container_) {
    // DestroyWindow sends messages to the container while it runs; with the pointer cleared they
    // no longer reach this object.
    SetWindowLongPtrW(container_, GWLP_USERDATA, 0);
    DestroyWindow(std::exchange(container_, nullptr));
  }
}

void RuntimeWebview::release_controller() {
  requests_ = nullptr;  // completes what is held while the web view still exists
  if (drop_target_ && container_) give_back_drops(container_);
  drop_target_ = nullptr;
  // Close makes the runtime stop calling the event handlers and let go of them. They hold a bare
  // pointer to this object, so dropping the references alone would not be enough.
  if (controller_) controller_->Close();
  controller_ = nullptr;
  webview_ = nullptr;
}

// The runtime's windows in the container are there once its controller is.
void RuntimeWebview::take_over_drag_drop() {
  // Without the hook the runtime's own drop handling stays. A set drop_target_ is also what tells
  // release_controller to give the drops back.
  if (!spec_.hooks.drag_drop) return;
  drop_target_ =
      ComRef<RuntimeDropTarget>::adopt(new RuntimeDropTarget(container_, spec_.hooks.drag_drop));
  take_over_drops(container_, drop_target_.get());
}

LRESULT CALLBACK RuntimeWebview::container_proc(HWND hwnd, UINT message, WPARAM wparam,
                                                LPARAM lparam) {
  auto* self = reinterpret_cast<RuntimeWebview*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // The controller does not follow its parent window by itself, so its bounds are set again on
  // each resize. The repaint centres the stop text anew.
  if (self && message == WM_SIZE) {
    self->fit_controller();
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
  }
  // The text stays empty until the browser process exits; before that, painting is left to the
  // default procedure.
  if (self && message == WM_PAINT && !self->stopped_.empty()) {
    self->paint_stopped();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

base::Status RuntimeWebview::attach(ComRef<runtime::ICoreWebView2Environment> environment,
                                    const webhost::WindowAttributes& attributes) {
  auto controller =
      await_created<runtime::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                    runtime::ICoreWebView2Controller>(
          [&](runtime::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
            return environment->CreateCoreWebView2Controller(container_, handler);
          },
          "the web view");
  if (!controller) return controller.error();
  controller_ = std::move(*controller);
  // Success can still come with a null pointer, so both objects are tested before use.
  if (!controller_ || FAILED(controller_->get_CoreWebView2(webview_.put())) || !webview_) {
    return base::fail("the runtime gave no web view");
  }
  // The environment is moved only here, after its last use in the controller's creation.
  requests_ =
      std::make_shared<HeldResourceRequests>(std::move(environment), post_, spec_.max_body_bytes);
  // Resizes up to now found no controller to fit, so the bounds are set once by hand.
  fit_controller();
  // The steps share one signature and run in this order; the first failure ends the attachment.
  // They come before Navigate because document-creation scripts apply only to documents created
  // later.
  for (auto step : {&RuntimeWebview::install_scripts, &RuntimeWebview::register_schemes,
                    &RuntimeWebview::register_events, &RuntimeWebview::follow_accelerator_keys,
                    &RuntimeWebview::follow_downloads}) {
    if (auto done = (this->*step)(); !done) return done;
  }
  if (auto applied = apply_settings(attributes); !applied) return applied;
  apply_background(attributes);
  take_over_drag_drop();
  // Success means only that the navigation was started; how it ends arrives later as events.
  return checked(webview_->Navigate(base::wide_text(spec_.url).c_str()),
                 "cannot navigate to " + spec_.url);
}

base::Status RuntimeWebview::apply_settings(const webhost::WindowAttributes& attributes) {
  ComRef<runtime::ICoreWebView2Settings> settings;
  if (auto got = checked(webview_->get_Settings(settings.put()), "cannot read the settings");
      !got) {
    return got;
  }
  using Settings = runtime::ICoreWebView2Settings;
  // These have to be set before the first navigation, since the runtime applies changed settings
  // from the next one on. Web messages stay enabled because the page's ipc shim sends through
  // them.
  const std::array<FlagSetting, 6> flags = {{
      {&Settings::put_IsStatusBarEnabled, false},
      {&Settings::put_AreDefaultContextMenusEnabled, true},
      {&Settings::put_IsZoomControlEnabled, attributes.zoom_hotkeys_enabled},
      {&Settings::put_AreDevToolsEnabled, false},
      {&Settings::put_IsScriptEnabled, !attributes.javascript_disabled},
      {&Settings::put_IsWebMessageEnabled, true},
  }};
  for (const FlagSetting& flag : flags) (settings.get()->*flag.put)(flag.value ? TRUE : FALSE);
  // The later settings, where the runtime has them.
  if (auto with_agent = query<runtime::ICoreWebView2Settings2>(settings.get());
      with_agent && attributes.user_agent) {
    // Without an agent in the attributes the runtime keeps its own.
    with_agent->put_UserAgent(base::wide_text(*attributes.user_agent).c_str());
  }
  if (auto with_pinch = query<runtime::ICoreWebView2Settings5>(settings.get())) {
    // Pinch zoom follows the same attribute as the zoom keys, so the two are switched together.
    with_pinch->put_IsPinchZoomEnabled(attributes.zoom_hotkeys_enabled ? TRUE : FALSE);
  }
  if (auto with_swipe = query<runtime::ICoreWebView2Settings6>(settings.get())) {
    with_swipe->put_IsSwipeNavigationEnabled(FALSE);
  }
  if (auto with_regions = query<runtime::ICoreWebView2Settings9>(settings.get())) {
    // Lets the page mark parts of itself as a title bar with the app-region style.
    with_regions->put_IsNonClientRegionSupportEnabled(TRUE);
  }
  return {};
}

// A transparent window shows through a clear background; without a colour of its own the
// runtime's default stays.
void RuntimeWebview::apply_background(const webhost::WindowAttributes& attributes) {
  // Transparency wins over a background colour when both are given.
  if (attributes.transparent) {
    apply_background_color(webhost::Color{0, 0, 0, 0});
  } else if (attributes.background_color) {
    apply_background_color(attributes.background_color);
  }
}

// A colour is opaque unless its alpha is 0; no colour is the default white.
void RuntimeWebview::apply_background_color(const std::optional<webhost::Color>& color) {
  const auto with_color = query<runtime::ICoreWebView2Controller2>(controller_.get());
  if (!with_color) return;
  const webhost::Color shown = color.value_or(webhost::Color{255, 255, 255, 255});
  // The runtime accepts only fully clear or fully opaque here, so an alpha of 128 is sent as 255
  // and only 0 stays 0.
  with_color->put_DefaultBackgroundColor(
      {static_cast<BYTE>(shown.alpha == 0 ? 0 : 255), shown.red, shown.green, shown.blue});
}

base::Status RuntimeWebview::install_scripts() {
  std::vector<std::string> texts;
  // Without a message hook no shim is added. The flag set to true limits the shim to the top
  // document, so frames do not get window.ipc from it.
  if (spec_.hooks.post_message) {
    texts.push_back(document_script_text({std::string(kPageIpcShim), true}));
  }
  for (const auto& script : spec_.scripts) texts.push_back(document_script_text(script));
  for (const auto& text : texts) {
    // No completion handler is passed, so the script's id is never learned and the script stays as
    // long as the web view.
    if (auto added = checked(
            webview_->AddScriptToExecuteOnDocumentCreated(base::wide_text(text).c_str(), nullptr),
            "cannot add a page script");
        !added) {
      return added;
    }
  }
  return {};
}

base::Status RuntimeWebview::register_schemes() {
  const auto& profile = webhost::windows_profile();
  for (const auto& scheme : spec_.schemes) {
    // The trailing star matches whatever follows the scheme's prefix. The prefix depends on
    // https_, and on_resource_requested must route with the same flag and profile to find the
    // scheme again.
    const std::string filter = webhost::interception_prefix(profile, scheme.name, https_) + "*";
    // The runtime raises WebResourceRequested only for addresses that match a filter; the event
    // handler alone would see nothing.
    if (auto added = checked(webview_->AddWebResourceRequestedFilter(
                                 base::wide_text(filter).c_str(), runtime::ResourceContext::All),
                             "cannot intercept " + filter);
        !added) {
      return added;
    }
  }
  return {};
}

base::Status RuntimeWebview::register_events() {
  using namespace runtime;  // NOLINT(google-build-using-namespace): the event table below
  // All the subscriptions are tried before the first failure is reported below.
  const std::array<HRESULT, 8> added = {
      follow(&ICoreWebView2::add_NavigationStarting,
             [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
               on_navigation_starting(*args);
               return S_OK;
             }),
      follow(&ICoreWebView2::add_ContentLoading,
             [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
               on_page_load(webhost::PageLoadEvent::Committed);
               return S_OK;
             }),
      follow(&ICoreWebView2::add_NavigationCompleted,
             [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
               // The event's arguments are not consulted, so a navigation that failed reports
               // Finished as well.
               on_page_load(webhost::PageLoadEvent::Finished);
               return S_OK;
             }),
      follow(&ICoreWebView2::add_WebMessageReceived,
             [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
               on_web_message(*args);
               return S_OK;
             }),
      // No new-window handler is configured: the request is handled and opens nothing.
      follow(&ICoreWebView2::add_NewWindowRequested,
             [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
               return args->put_Handled(TRUE);
             }),
      follow(&ICoreWebView2::add_WindowCloseRequested,
             [this](ICoreWebView2*, IUnknown*) {
               on_close_requested();
               return S_OK;
             }),
      follow(&ICoreWebView2::add_ProcessFailed,
             [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
               on_process_failed(*args);
               return S_OK;
             }),
      follow(&ICoreWebView2::add_WebResourceRequested,
             [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
               on_resource_requested(*args);
               return S_OK;
             }),
  };
  for (const HRESULT result : added) {
    if (auto ok = checked(result, "cannot follow the web view's events"); !ok) return ok;
  }
  return {};
}

// Key presses go to the web view's own window, past the loop's translation: the runtime offers
// each one here first, and one that is a menu accelerator of the window becomes its command and
// is marked handled, so that the page does not see it.
base::Status RuntimeWebview::follow_accelerator_keys() {
  using namespace runtime;  // NOLINT(google-build-using-namespace): the handler's types
  const auto handler = make_callback<ICoreWebView2AcceleratorKeyPressedEventHandler>(
      [this](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
        on_accelerator_key(*args);
        return S_OK;
      });
  // The token is dropped because the handler is never removed on its own; it goes when the
  // controller closes.
  EventToken token;
  return checked(controller_->add_AcceleratorKeyPressed(handler.get(), &token),
                 "cannot follow the web view's key presses");
}

// Downloads are saved as on Linux (runtime_downloads.h), where the runtime has the event.
base::Status RuntimeWebview::follow_downloads() {
  using namespace runtime;  // NOLINT(google-build-using-namespace): the handler's types
  const auto with_downloads = query<ICoreWebView2_4>(webview_.get());
  // An older runtime without the event is no error: the web view works and its downloads are not
  // taken over.
  if (!with_downloads) return {};
  const auto handler = make_callback<ICoreWebView2DownloadStartingEventHandler>(
      [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
        save_download(*args);
        return S_OK;
      });
  EventToken token;
  return checked(with_downloads->add_DownloadStarting(handler.get(), &token),
                 "cannot follow the web view's downloads");
}

void RuntimeWebview::on_accelerator_key(
    runtime::ICoreWebView2AcceleratorKeyPressedEventArgs& args) {
  runtime::KeyEventKind kind = runtime::KeyEventKind::KeyUp;
  UINT key = 0;
  INT lparam = 0;
  // If any of the three cannot be read, the key is left to the page.
  if (FAILED(args.get_KeyEventKind(&kind)) || FAILED(args.get_VirtualKey(&key)) ||
      FAILED(args.get_KeyEventLParam(&lparam))) {
    return;
  }
  const auto found = std::find_if(kKeyMessages.begin(), kKeyMessages.end(),
                                  [kind](const KeyMessage& known) { return known.kind == kind; });
  if (found == kKeyMessages.end()) return;
  // Rebuilds the message that the loop would have seen. Ctrl+S arrives as KeyDown with key 0x53
  // and becomes WM_KEYDOWN; a combination with Alt arrives as SystemKeyDown and becomes
  // WM_SYSKEYDOWN.
  MSG message{container_, found->message, key, lparam, 0, {}};
  if (translate_menu_key(message)) args.put_Handled(TRUE);
}

void RuntimeWebview::on_navigation_starting(
    runtime::ICoreWebView2NavigationStartingEventArgs& args) {
  LPWSTR uri = nullptr;
  const std::string url = SUCCEEDED(args.get_Uri(&uri)) ? take_text(uri) : std::string();
  // The hook decides first: a refused navigation is cancelled and never reported as started. If
  // the address could not be read, the hook is asked about an empty one.
  if (spec_.hooks.navigation && !spec_.hooks.navigation(url)) {
    args.put_Cancel(TRUE);
    return;
  }
  if (spec_.hooks.page_load) spec_.hooks.page_load(webhost::PageLoadEvent::Started, url);
}

void RuntimeWebview::on_page_load(webhost::PageLoadEvent event) {
  // By now the view's own source is the address to report, whereas the Started event passes the
  // target taken from its arguments.
  if (spec_.hooks.page_load) spec_.hooks.page_load(event, url());
}

// The sender's address is the one the runtime reports for the document, never the page's word.
void RuntimeWebview::on_web_message(runtime::ICoreWebView2WebMessageReceivedEventArgs& args) {
  if (!spec_.hooks.post_message) return;
  LPWSTR message = nullptr;
  LPWSTR source = nullptr;
  // Fails for messages that are not strings, which are dropped. The shim converts to text first,
  // so what it sends passes.
  if (FAILED(args.TryGetWebMessageAsString(&message))) return;
  std::string text = take_text(message);
  if (FAILED(args.get_Source(&source))) return;
  spec_.hooks.post_message(std::move(text), take_text(source));
}

void RuntimeWebview::on_resource_requested(
    runtime::ICoreWebView2WebResourceRequestedEventArgs& args) {
  ComRef<runtime::ICoreWebView2WebResourceRequest> request;
  LPWSTR uri = nullptr;
  if (FAILED(args.get_Request(request.put())) || !request || FAILED(request->get_Uri(&uri))) return;
  const std::string url = take_text(uri);
  auto route =
      webhost::route_scheme_request(spec_.schemes, url, https_, webhost::windows_profile());
  if (!route) {
    // The event is still being handled here, so the response can be set directly, with no deferral
    // and no held entry.
    requests_->answer_now(args, webhost::cors_text_response(404, "no handler for " + url));
    return;
  }
  requests_->take(args, std::move(route->url), route->scheme->handler);
}

// The page went with its process: what it waited for is answered with the reason, the
// application forgets its document, and the page loads again in a new process, unless its
// process keeps ending.
void RuntimeWebview::on_process_failed(runtime::ICoreWebView2ProcessFailedEventArgs& args) {
  runtime::ProcessFailedKind kind = runtime::ProcessFailedKind::FrameRenderProcessExited;
  if (FAILED(args.get_ProcessFailedKind(&kind))) return;
  if (kind == runtime::ProcessFailedKind::BrowserProcessExited) return on_browser_exited();
  // Other kinds, such as the end of a frame's process, do not take the page along and are ignored.
  if (kind != runtime::ProcessFailedKind::RenderProcessExited) return;
  const webhost::WebProcessEnd end = end_of(args);
  // Answered before the reload, so that only the old page's requests are released and none of the
  // new page's.
  if (requests_) requests_->release_all(ended_answer(end));
  // Asked once per end; the same answer goes into the log and decides between reloading and the
  // notice page below.
  const bool reload = process_ends_.reload_after_end();
  webhost::write_web_process_end(end, reload);
  if (spec_.hooks.web_process_ended) spec_.hooks.web_process_ended(end);
  if (reload) {
    webview_->Reload();
  } else {
    // Shows a page with the reason instead of reloading, which ends a cycle of loading and
    // crashing.
    webview_->NavigateToString(base::wide_text(webhost::web_process_end_page(end)).c_str());
  }
}

// The browser process took the page and the web view with it: what the page waited for is
// answered with the reason, the application forgets its document, and the container says why
// the page stopped. The host's next web view of this profile starts a new browser.
void RuntimeWebview::on_browser_exited() {
  constexpr auto kEnd = webhost::WebProcessEnd::BrowserExited;
  const std::string why(webhost::web_process_end_text(kEnd));
  // Has to come before release_controller, which drops the held requests without an answer.
  if (requests_) requests_->release_all(ended_answer(kEnd));
  webhost::write_webview_failure(webhost::WebviewFailure::WebProcess,
                                 why + "; its pages are not loaded again");
  if (spec_.hooks.web_process_ended) spec_.hooks.web_process_ended(kEnd);
  // Only the browser's objects go; the container stays to show the text. From here on apply
  // refuses changes, because webview_ is null.
  release_controller();
  stopped_ = base::wide_text("The page stopped: " + why + ".");
  InvalidateRect(container_, nullptr, TRUE);
  // The callback is emptied before it is called, so it runs at most once, and nothing here touches
  // the object after it.
  if (ends_.browser_exited) std::exchange(ends_.browser_exited, nullptr)();
}

void RuntimeWebview::paint_stopped() {
  PAINTSTRUCT paint{};
  // BeginPaint and EndPaint also mark the area as painted; without them Windows would keep sending
  // WM_PAINT.
  HDC dc = BeginPaint(container_, &paint);
  RECT area = client_rect(container_);
  FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // DT_VCENTER works only together with DT_SINGLELINE, so a text wider than the container is cut
  // off, not wrapped.
  DrawTextW(dc, stopped_.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EndPaint(container_, &paint);
}

// The page closed itself: the web view goes, its window stays open without a page.
void RuntimeWebview::on_close_requested() {
  // Destroys the container too, so fit_to_parent and move_to return early afterwards. The label
  // survives in spec_ for the callback below.
  release_runtime();
  if (ends_.closed) std::exchange(ends_.closed, nullptr)(spec_.label);
}

void RuntimeWebview::fit_controller() {
  // The bounds are relative to the container, so its client rectangle fills it exactly.
  if (controller_ && container_) controller_->put_Bounds(client_rect(container_));
}

void RuntimeWebview::fit_to_parent() {
  if (!container_) return;
  const RECT area = client_rect(GetParent(container_));
  // Until place has set explicit bounds the view fills its parent. With bounds it stays where it
  // is, unless auto-resize scales it.
  if (!bounds_) {
    MoveWindow(container_, 0, 0, area.right, area.bottom, TRUE);
    return;
  }
  if (!auto_resize_) return;
  const webhost::PixelBox box = webhost::bounds_from_ratios(*auto_resize_, area.right, area.bottom);
  place({static_cast<LONG>(box.x), static_cast<LONG>(box.y), static_cast<LONG>(box.x + box.width),
         static_cast<LONG>(box.y + box.height)});
}

void RuntimeWebview::place(const RECT& bounds) {
  // Remembering the bounds ends the filling of the parent for good. MoveWindow takes a width and a
  // height, and the WM_SIZE it causes refits the controller.
  bounds_ = bounds;
  MoveWindow(container_, bounds.left, bounds.top, bounds.right - bounds.left,
             bounds.bottom - bounds.top, TRUE);
}

// The ratios are taken when auto-resize is switched on, from the bounds at that moment.
void RuntimeWebview::set_auto_resize(bool on) {
  // Cleared first, so that switching on again takes new ratios instead of keeping the old ones.
  auto_resize_.reset();
  if (!on) return;
  const RECT area = client_rect(GetParent(container_));
  const auto now = state();
  // A view that was never placed has no stored bounds, so its present position and size are used.
  const RECT box = bounds_.value_or(RECT{now.position.x, now.position.y,
                                         now.position.x + static_cast<LONG>(now.size.width),
                                         now.position.y + static_cast<LONG>(now.size.height)});
  auto_resize_ = webhost::bounds_ratios(
      {static_cast<double>(box.left), static_cast<double>(box.top),
       static_cast<double>(box.right - box.left), static_cast<double>(box.bottom - box.top)},
      area.right, area.bottom);
}

void RuntimeWebview::move_to(HWND parent) {
  if (!container_) return;
  SetParent(container_, parent);  // the controller stays in its container
  // The new parent may have another size, so the container is fitted again at once.
  fit_to_parent();
}

std::string RuntimeWebview::url() const {
  LPWSTR source = nullptr;
  if (!webview_ || FAILED(webview_->get_Source(&source))) return "";
  return take_text(source);
}

webhost::WebviewState RuntimeWebview::state() const {
  webhost::WebviewState state;
  state.url = url();
  // Without a container only the address is filled in, and the other fields keep their defaults.
  if (!container_) return state;
  RECT area{};
  GetWindowRect(container_, &area);
  // Two points are mapped as one rectangle, from the screen to the parent's client area.
  // MoveWindow uses the same coordinates for a child, so a position read here can be handed back
  // to place.
  MapWindowPoints(HWND_DESKTOP, GetParent(container_), reinterpret_cast<POINT*>(&area), 2);
  state.position = {area.left, area.top};
  state.size = {static_cast<uint32_t>(area.right - area.left),
                static_cast<uint32_t>(area.bottom - area.top)};
  double zoom = 1;
  if (controller_ && SUCCEEDED(controller_->get_ZoomFactor(&zoom))) state.zoom = zoom;
  // Windows reports a child as visible only if its parents are too, so this is false while the
  // parent is hidden.
  state.visible = IsWindowVisible(container_);
  state.auto_resize = auto_resize_.has_value();
  return state;
}

base::Status RuntimeWebview::apply(const webhost::WebviewChange& change) {
  // This one test also covers the container and the controller used below: attach sets webview_
  // last, and teardown clears it with them.
  if (!webview_) return base::fail("the web view " + label() + " no longer exists");
  if (change.zoom) {
    // Checked before anything changes, so a change with a bad zoom is refused whole. Together with
    // the clearing below, this is the last step that can fail.
    if (auto shown = webhost::check_zoom(*change.zoom); !shown) return shown;
  }
  if (change.clear_browsing_data) {
    if (auto cleared = clear_browsing_data(); !cleared) return cleared;
  }
  if (change.position || change.size) {
    // The missing half comes from the present state: a view at 10,20 that gets only the size 400
    // by 300 is placed at {10, 20, 410, 320}.
    const auto now = state();
    const auto position = change.position.value_or(now.position);
    const auto size = change.size.value_or(now.size);
    place({position.x, position.y, position.x + static_cast<LONG>(size.width),
           position.y + static_cast<LONG>(size.height)});
  }
  // Comes after the placing, so that the ratios are taken from the new bounds when one change
  // carries both.
  if (change.auto_resize) set_auto_resize(*change.auto_resize);
  if (change.background_color) apply_background_color(*change.background_color);
  if (change.visible) {
    // The window and the controller are switched separately: the runtime does not notice that its
    // parent was hidden and would go on rendering.
    ShowWindow(container_, *change.visible ? SW_SHOW : SW_HIDE);
    controller_->put_IsVisible(*change.visible ? TRUE : FALSE);
  }
  if (change.url) webview_->Navigate(base::wide_text(*change.url).c_str());
  if (change.zoom) controller_->put_ZoomFactor(*change.zoom);
  if (change.focus) SetFocus(container_);
  return {};
}

// The runtime answers later; a failure then is written, as the page has its answer.
base::Status RuntimeWebview::clear_browsing_data() {
  const auto with_profile = query<runtime::ICoreWebView2_13>(webview_.get());
  ComRef<runtime::ICoreWebView2Profile> profile;
  if (with_profile) with_profile->get_Profile(profile.put());
  // An older runtime may lack either interface. The code relies on query giving nothing for a null
  // profile, so one test covers both cases.
  const auto clearing = query<runtime::ICoreWebView2Profile2>(profile.get());
  if (!clearing) return base::fail("this web view runtime cannot clear the browsing data");
  // Captures nothing, since the web view may be gone by the time the runtime answers.
  const auto done =
      make_callback<runtime::ICoreWebView2ClearBrowsingDataCompletedHandler>([](HRESULT result) {
        if (FAILED(result)) {
          webhost::write_webview_failure(webhost::WebviewFailure::ClearBrowsingData,
                                         runtime_failure_text("the runtime failed", result));
        }
        return S_OK;
      });
  return checked(clearing->ClearBrowsingDataAll(done.get()), "cannot clear the browsing data");
}

void RuntimeWebview::evaluate_script(const std::string& script) {
  // No completion handler is passed, so the script's result is discarded. After a teardown the
  // call does nothing.
  if (webview_) webview_->ExecuteScript(base::wide_text(script).c_str(), nullptr);
}

}  // namespace platform::win32
