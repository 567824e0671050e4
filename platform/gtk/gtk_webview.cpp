/*
 * Builds a WebKitGTK web view inside a GtkOverlay, applies its settings, scripts and bounds, and
 * passes its signals on to the host's hooks. The constructor wires everything before it loads the
 * first address; from then on control comes in through apply and the other public calls, or
 * through static signal handlers that get the object back from their data pointer. Bounds come in
 * and go out in physical pixels, while GTK is given logical ones. The widget can go before this
 * object does: on_destroy then empties view_, which is why many methods test it first. Requests
 * left unanswered sit in held_, which is emptied when a new document commits, the web process ends
 * or the view goes.
 */
#include "platform/gtk/gtk_webview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/gtk/gtk_drag_drop.h"
#include "platform/gtk/gtk_page_messages.h"
#include "platform/gtk/gtk_scheme_request.h"
#include "webhost/scheme_answers.h"
#include "webhost/webview_failures.h"

namespace platform::gtk {

namespace {

// The widget carries a plain pointer to its GtkWebview under this key. Nothing clears it
// automatically, so both on_destroy and the destructor set it to null.
constexpr char kOwnerKey[] = "velmora-webview";
// One wheel event or key press multiplies the zoom by this, so two steps in give 1.21, and steps
// out use the inverse to come back to the same level.
constexpr double kZoomStep = 1.1;

// There is no default case: a crash, and a reason the switch does not list, both fall through to
// the last return and count as Crashed.
webhost::WebProcessEnd end_of(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return webhost::WebProcessEnd::MemoryLimit;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return webhost::WebProcessEnd::Terminated;
    case WEBKIT_WEB_PROCESS_CRASHED:
      break;
  }
  return webhost::WebProcessEnd::Crashed;
}

// Channels go from 0..255 to 0..1, so 51 becomes 0.2. Alpha is all or nothing: the callers here
// pass whether it is nonzero, so an alpha of 1 is drawn as opaque as 255.
GdkRGBA to_rgba(const webhost::Color& color, bool opaque) {
  return {color.red / 255.0, color.green / 255.0, color.blue / 255.0, opaque ? 1.0 : 0.0};
}

}  // namespace

GtkWebview::GtkWebview(GtkOverlay* parent, WebKitWebContext* context,
                       const webhost::WindowAttributes& attributes, webhost::WebviewSpec spec,
                       std::optional<webhost::WebviewBounds> bounds,
                       std::function<void(GtkWebview&)> on_destroyed)
    : spec_(std::move(spec)), on_destroyed_(std::move(on_destroyed)) {
  // The view takes its own reference to the manager, so this one may end with the constructor.
  // PageMessages and install_scripts fetch the manager from the view again.
  const auto content =
      GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  // A new widget starts with a floating reference. Sinking it makes view_ an owner, so the view
  // survives being taken out of its container in move_to.
  view_ = GObjectPtr<WebKitWebView>::ref_sink(WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content.get(),
      // Only a view made for automation can be driven by an automation session.
      "is-controlled-by-automation", webkit_web_context_is_automation_allowed(context), nullptr)));
  g_object_set_data(G_OBJECT(view_.get()), kOwnerKey, this);

  apply_settings(attributes);
  apply_background(attributes);
  // PageMessages also serves the hook for messages with a reply, so without post_message neither
  // kind is connected. It adds its own scripts here, before those of the spec.
  if (spec_.hooks.post_message) {
    page_messages_ = std::make_unique<PageMessages>(view_.get(), spec_.hooks);
  }
  install_scripts();
  connect_signals();
  connect_zoom(attributes.zoom_hotkeys_enabled);
  if (spec_.hooks.drag_drop) {
    drag_drop_ = std::make_unique<DragDropTarget>(GTK_WIDGET(view_.get()), spec_.hooks.drag_drop);
  }

  place(bounds);
  gtk_overlay_add_overlay(parent, GTK_WIDGET(view_.get()));
  gtk_widget_show(GTK_WIDGET(view_.get()));
  // Loading comes last: scripts injected at document start and the policy and load handlers have
  // to be in place for the first document too.
  webkit_web_view_load_uri(view_.get(), spec_.url.c_str());
}

// Does its main work when the widget still exists; after on_destroy view_ is empty and the rest is
// skipped. Page messages and drag and drop go first, since PageMessages disconnects from the view
// through a plain pointer.
GtkWebview::~GtkWebview() {
  drag_drop_.reset();
  page_messages_.reset();
  held_ = nullptr;  // releases them while their web view still exists
  if (!view_.get()) return;
  // Disconnecting before the destroy below keeps on_destroy from running on a half-destroyed
  // object, so on_destroyed_ is not called from here.
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  g_object_set_data(G_OBJECT(view_.get()), kOwnerKey, nullptr);
  gtk_widget_destroy(GTK_WIDGET(view_.get()));
}

// Gives null for a view whose owner has already cleared the key, so callers have to test the
// result.
GtkWebview* GtkWebview::from(WebKitWebView* view) {
  return static_cast<GtkWebview*>(g_object_get_data(G_OBJECT(view), kOwnerKey));
}

std::string GtkWebview::url() const {
  const char* uri = view_.get() ? webkit_web_view_get_uri(view_.get()) : nullptr;
  return uri ? uri : "";
}

// Once the view is gone the result has an empty address and otherwise default values. Sizes are
// scaled to physical pixels: an allocation of 400 by 300 at scale 2 is reported as 800 by 600.
webhost::WebviewState GtkWebview::state() const {
  webhost::WebviewState state;
  state.url = url();
  if (!view_) return state;
  GtkWidget* widget = GTK_WIDGET(view_.get());
  const double scale = gtk_widget_get_scale_factor(widget);
  GtkAllocation area{};
  gtk_widget_get_allocation(widget, &area);
  // Overlay children have windows of their own, so the allocation's origin is not the
  // position in the client area: translate to the container instead.
  int x = 0, y = 0;
  if (GtkWidget* parent = gtk_widget_get_parent(widget)) {
    gtk_widget_translate_coordinates(widget, parent, 0, 0, &x, &y);
  }
  state.position = {static_cast<int32_t>(x * scale), static_cast<int32_t>(y * scale)};
  state.size = {static_cast<uint32_t>(area.width * scale),
                static_cast<uint32_t>(area.height * scale)};
  state.zoom = webkit_web_view_get_zoom_level(view_.get());
  state.visible = gtk_widget_get_visible(widget);
  state.auto_resize = auto_resize_.has_value();
  return state;
}

// Bounds are margins from the container's top-left corner and a size request; without
// bounds the view fills the container.
void GtkWebview::place(std::optional<webhost::WebviewBounds> bounds) {
  GtkWidget* widget = GTK_WIDGET(view_.get());
  if (!bounds) {
    // With no bounds stored, follow_client_area does nothing and the layout alone sizes the view.
    bounds_.reset();
    gtk_widget_set_halign(widget, GTK_ALIGN_FILL);
    gtk_widget_set_valign(widget, GTK_ALIGN_FILL);
    gtk_widget_set_margin_start(widget, 0);
    gtk_widget_set_margin_top(widget, 0);
    // -1 takes back an earlier size request, which would otherwise remain as a minimum size.
    gtk_widget_set_size_request(widget, -1, -1);
    return;
  }
  const double scale = gtk_widget_get_scale_factor(widget);
  // Physical pixels become logical ones, with fractions cut off: x = 301 at scale 2 is stored as
  // 150. The stored rectangle is not clamped, so auto-resize works from the box that was asked
  // for.
  bounds_ = GdkRectangle{
      static_cast<int>(bounds->position.x / scale), static_cast<int>(bounds->position.y / scale),
      static_cast<int>(bounds->size.width / scale), static_cast<int>(bounds->size.height / scale)};
  gtk_widget_set_halign(widget, GTK_ALIGN_START);
  gtk_widget_set_valign(widget, GTK_ALIGN_START);
  // GTK refuses negative margins, so a view placed at x = -20 is shown at 0. The size request is
  // kept to at least 1 by 1 in the same way.
  gtk_widget_set_margin_start(widget, std::max(0, bounds_->x));
  gtk_widget_set_margin_top(widget, std::max(0, bounds_->y));
  gtk_widget_set_size_request(widget, std::max(1, bounds_->width), std::max(1, bounds_->height));
}

// Margins, alignment and size request belong to the widget, so its placement goes with it to the
// new container, as do its page and signal handlers.
void GtkWebview::move_to(GtkOverlay* parent) {
  GtkWidget* widget = GTK_WIDGET(view_.get());
  if (widget == nullptr) return;
  // The container's reference goes with the removal; ours keeps the view alive meanwhile.
  gtk_container_remove(GTK_CONTAINER(gtk_widget_get_parent(widget)), widget);
  gtk_overlay_add_overlay(parent, widget);
}

// The ratios are taken when auto-resize is switched on, from the bounds at that moment.
void GtkWebview::set_auto_resize(bool on) {
  // The old ratios go first, so switching off, or having no parent, leaves auto-resize off.
  auto_resize_.reset();
  GtkWidget* widget = GTK_WIDGET(view_.get());
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (!on || parent == nullptr) return;
  // A parent that has not been laid out yet may report no useful size; at least 1 keeps zero out
  // of the ratios.
  const int width = std::max(1, gtk_widget_get_allocated_width(parent));
  const int height = std::max(1, gtk_widget_get_allocated_height(parent));
  GtkAllocation area{};
  gtk_widget_get_allocation(widget, &area);
  // Stored bounds come before the allocation, which still shows the old place until the next
  // layout, for instance when apply has just moved the view. Box and parent are both in logical
  // pixels, so the scale does not enter the ratios.
  const GdkRectangle box = bounds_.value_or(area);
  auto_resize_ =
      webhost::bounds_ratios({static_cast<double>(box.x), static_cast<double>(box.y),
                              static_cast<double>(box.width), static_cast<double>(box.height)},
                             width, height);
}

void GtkWebview::follow_client_area(int width, int height) {
  // A view that fills its container has no bounds_ and is resized by GTK itself, so it is left
  // alone even with ratios set.
  if (!auto_resize_ || !view_ || !bounds_) return;
  // In physical pixels, as bounds are given.
  const webhost::PixelBox box = webhost::bounds_from_ratios(
      *auto_resize_, width, height, gtk_widget_get_scale_factor(GTK_WIDGET(view_.get())));
  webhost::WebviewBounds bounds;
  bounds.position = {static_cast<int32_t>(box.x), static_cast<int32_t>(box.y)};
  bounds.size = {static_cast<uint32_t>(box.width), static_cast<uint32_t>(box.height)};
  // This replaces bounds_ but not the ratios, so rounding does not add up over many resizes.
  place(bounds);
}

// Applies the parts of a change that are set, in a fixed order. The zoom is checked before
// anything is touched, so a refused level leaves the whole change undone.
base::Status GtkWebview::apply(const webhost::WebviewChange& change) {
  if (!view_) return base::fail("the web view " + label() + " no longer exists");
  if (change.zoom) {
    if (auto shown = webhost::check_zoom(*change.zoom); !shown) return shown;
  }
  WebKitWebView* view = view_.get();
  GtkWidget* widget = GTK_WIDGET(view);
  if (change.position || change.size) {
    // A change of position or size alone takes the other from the current state, which is in
    // physical pixels as well. A view that filled its container gets fixed bounds this way.
    const auto now = state();
    place(webhost::WebviewBounds{change.position.value_or(now.position),
                                 change.size.value_or(now.size)});
  }
  // Comes after place, so that the ratios are taken from the new bounds.
  if (change.auto_resize) set_auto_resize(*change.auto_resize);
  if (change.visible) *change.visible ? gtk_widget_show(widget) : gtk_widget_hide(widget);
  if (change.clear_browsing_data) clear_browsing_data();
  if (change.url) webkit_web_view_load_uri(view, change.url->c_str());
  if (change.zoom) webkit_web_view_set_zoom_level(view, *change.zoom);
  if (change.background_color) {
    const GdkRGBA white{1, 1, 1, 1};
    // The outer optional says that a colour change was asked for; the inner one holds the colour,
    // or nothing to go back to white. A colour with alpha 0 makes the background fully
    // transparent.
    const GdkRGBA colour =
        *change.background_color
            ? to_rgba(**change.background_color, (*change.background_color)->alpha != 0)
            : white;
    webkit_web_view_set_background_color(view, &colour);
  }
  if (change.focus) gtk_widget_grab_focus(GTK_WIDGET(view));
  return {};
}

// The data manager answers later; a failure then is written, as the page has its answer.
void GtkWebview::clear_browsing_data() {
  WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(view_.get());
  // A time span of 0 clears data of every age. The callback gets no pointer to this object, so the
  // web view may go before the answer comes.
  webkit_website_data_manager_clear(
      data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
      [](GObject* manager, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        if (webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result,
                                                     &error)) {
          return;
        }
        webhost::write_webview_failure(webhost::WebviewFailure::ClearBrowsingData,
                                       error ? error->message : "unknown error");
        g_clear_error(&error);
      },
      nullptr);
}

// Destroying the widget emits "destroy" at once, so on_destroy has run and view_ is empty when
// this returns.
void GtkWebview::close() {
  if (view_) gtk_widget_destroy(GTK_WIDGET(view_.get()));
}

// Runs in the page's main script world. There is no callback, so the script's result and its
// errors are dropped.
void GtkWebview::evaluate_script(const std::string& script) {
  if (!view_.get()) return;
  webkit_web_view_evaluate_javascript(view_.get(), script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

void GtkWebview::apply_settings(const webhost::WindowAttributes& attributes) {
  WebKitSettings* settings = webkit_web_view_get_settings(view_.get());
  webkit_settings_set_enable_javascript(settings, !attributes.javascript_disabled);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // Covers windows opened without a user gesture; those a gesture asks for are turned down in
  // on_decide_policy and on_create.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  if (attributes.user_agent) {
    webkit_settings_set_user_agent(settings, attributes.user_agent->c_str());
  }
}

// Transparency wins over a background colour, and with neither set WebKit's own default stays.
void GtkWebview::apply_background(const webhost::WindowAttributes& attributes) {
  if (attributes.transparent) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_.get(), &clear);
  } else if (attributes.background_color) {
    GdkRGBA colour = to_rgba(*attributes.background_color, attributes.background_color->alpha != 0);
    webkit_web_view_set_background_color(view_.get(), &colour);
  }
}

void GtkWebview::install_scripts() {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_.get());
  // Scripts are added in the spec's order. The null lists put no limit on the addresses a script
  // runs for, and the manager keeps its own reference, so ours is dropped after adding.
  for (const auto& script : spec_.scripts) {
    WebKitUserScript* user_script =
        webkit_user_script_new(script.source.c_str(),
                               script.main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME
                                                      : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
  }
}

// Each handler gets this object as its data, which is also what the disconnect by data in the
// destructor and on_destroy matches.
void GtkWebview::connect_signals() {
  g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(&GtkWebview::on_decide_policy), this);
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(&GtkWebview::on_load_changed), this);
  g_signal_connect(view_.get(), "create", G_CALLBACK(&GtkWebview::on_create), this);
  g_signal_connect(view_.get(), "close", G_CALLBACK(&GtkWebview::on_close), this);
  g_signal_connect(view_.get(), "destroy", G_CALLBACK(&GtkWebview::on_destroy), this);
  g_signal_connect(view_.get(), "web-process-terminated",
                   G_CALLBACK(&GtkWebview::on_web_process_terminated), this);
}

// With zoom hotkeys on, Control with the wheel or with +, - and 0 zooms the page; with them
// off the page is never zoomed by the user, and touchpad pinches are kept from the page scale.
void GtkWebview::connect_zoom(bool zoom_hotkeys_enabled) {
  if (zoom_hotkeys_enabled) {
    g_signal_connect(view_.get(), "scroll-event", G_CALLBACK(&GtkWebview::on_zoom_scroll), this);
    g_signal_connect(view_.get(), "key-press-event", G_CALLBACK(&GtkWebview::on_zoom_key), this);
  } else {
    // GTK emits the general "event" signal before the one for the event's type, so a pinch stopped
    // there does not reach WebKit's own handling.
    g_signal_connect(view_.get(), "event", G_CALLBACK(&GtkWebview::on_pinch), this);
  }
}

// A factor of 0 stands for a reset to 1.0. Other factors multiply the current level, and the clamp
// stops repeated steps at the limits.
void GtkWebview::zoom_by(double factor) {
  const double level = factor == 0 ? 1.0 : webkit_web_view_get_zoom_level(view_.get()) * factor;
  webkit_web_view_set_zoom_level(view_.get(),
                                 std::clamp(level, webhost::kMinZoom, webhost::kMaxZoom));
}

gboolean GtkWebview::on_zoom_scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  if (!(event->state & GDK_CONTROL_MASK)) return FALSE;
  auto* self = static_cast<GtkWebview*>(data);
  double dx = 0, dy = 0;
  if (event->direction == GDK_SCROLL_UP) {
    dy = -1;
  } else if (event->direction == GDK_SCROLL_DOWN) {
    dy = 1;
  } else if (event->direction == GDK_SCROLL_SMOOTH) {
    // Only the sign of dy is used afterwards, so a smooth scroll event counts as one step whether
    // it reports 0.1 or 3.
    gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy);
  }
  if (dy != 0) self->zoom_by(dy < 0 ? kZoomStep : 1 / kZoomStep);
  // The event is taken even when dy is 0, such as for a sideways scroll, so scrolling with Control
  // held does not move the page.
  return TRUE;
}

gboolean GtkWebview::on_zoom_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  if (!(event->state & GDK_CONTROL_MASK)) return FALSE;
  auto* self = static_cast<GtkWebview*>(data);
  switch (event->keyval) {
    case GDK_KEY_plus:
    // On many layouts + is Shift with the = key, so = is accepted to zoom in without Shift.
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      self->zoom_by(kZoomStep);
      return TRUE;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      self->zoom_by(1 / kZoomStep);
      return TRUE;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      self->zoom_by(0);
      return TRUE;
    default:
      // Other Control combinations go on to the page.
      return FALSE;
  }
}

gboolean GtkWebview::on_pinch(GtkWidget*, GdkEvent* event, gpointer) {
  return event->type == GDK_TOUCHPAD_PINCH;
}

// Hands the request to the first registered scheme with exactly this name; a later one with the
// same name is not reached. The handler may answer at any time, since the responder has its own
// reference to the request.
void GtkWebview::handle_scheme_request(WebKitURISchemeRequest* request) {
  const std::string scheme = webkit_uri_scheme_request_get_scheme(request);
  for (const auto& registered : spec_.schemes) {
    if (registered.name != scheme) continue;
    registered.handler(read_scheme_request(request, spec_.max_body_bytes),
                       make_scheme_responder(request, held_));
    return;
  }
  // An unknown scheme is answered right away, so the page's request does not stay open.
  answer_now(request, webhost::cors_text_response(404, "no handler for the scheme " + scheme));
}

// TRUE tells WebKit that the decision has been made here; FALSE leaves it to WebKit's default.
gboolean GtkWebview::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<GtkWebview*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // No new-window handler is configured: the request is handled and opens nothing.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // What the web view cannot show is downloaded (WebKit alone would drop it).
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // Unsupported content in a subframe is left to WebKit; a download starts for the main document
    // alone.
    if (webkit_response_policy_decision_is_main_frame_main_resource(response) &&
        !webkit_response_policy_decision_is_mime_type_supported(response)) {
      webkit_policy_decision_download(decision);
      return TRUE;
    }
    return FALSE;
  }
  // Without a navigation hook, navigations take WebKit's default.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !self->spec_.hooks.navigation) {
    return FALSE;
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  // The hook is asked before the load goes ahead, and false cancels it, leaving the current
  // document in place.
  if (!self->spec_.hooks.navigation(webkit_uri_request_get_uri(request))) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// Held requests are released at the commit and not at the start: a load that fails before it
// commits leaves the old document, and its waiting calls, in place. Redirects are not reported to
// the page_load hook.
void GtkWebview::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<GtkWebview*>(data);
  // The requests held for the old document go with it.
  if (event == WEBKIT_LOAD_COMMITTED) self->held_->release_all();
  if (!self->spec_.hooks.page_load) return;
  const char* uri = webkit_web_view_get_uri(view);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      self->spec_.hooks.page_load(webhost::PageLoadEvent::Started, uri ? uri : "");
      break;
    case WEBKIT_LOAD_COMMITTED:
      self->spec_.hooks.page_load(webhost::PageLoadEvent::Committed, uri ? uri : "");
      break;
    case WEBKIT_LOAD_FINISHED:
      self->spec_.hooks.page_load(webhost::PageLoadEvent::Finished, uri ? uri : "");
      break;
    case WEBKIT_LOAD_REDIRECTED:
      break;
  }
}

// The page went with its process: what it held is let go, the application forgets its
// document, and the page loads again in a new process, unless its process keeps ending.
void GtkWebview::on_web_process_terminated(WebKitWebView* view,
                                           WebKitWebProcessTerminationReason reason,
                                           gpointer data) {
  auto* self = static_cast<GtkWebview*>(data);
  const webhost::WebProcessEnd end = end_of(reason);
  self->held_->release_all();
  // Asked once per ended process, and the one answer is used for both the written message and the
  // choice below.
  const bool reload = self->process_ends_.reload_after_end();
  webhost::write_web_process_end(end, reload);
  // The hook runs before the next load begins, so the application has dropped its state for the
  // old document before the new one can send anything.
  if (self->spec_.hooks.web_process_ended) self->spec_.hooks.web_process_ended(end);
  if (reload) {
    webkit_web_view_reload(view);
  } else {
    // With no reload, a built-in page about the end takes the place of the application's page,
    // which breaks a loop of processes that keep ending.
    webkit_web_view_load_html(view, webhost::web_process_end_page(end).c_str(), "about:blank");
  }
}

GtkWidget* GtkWebview::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // a script's request for a new window opens nothing
}

void GtkWebview::on_close(WebKitWebView*, gpointer data) {
  // The page closed itself: the web view goes, its window stays open without a page.
  auto* self = static_cast<GtkWebview*>(data);
  // on_destroy runs inside this call and tells the holder, so nothing here may use the object
  // afterwards.
  gtk_widget_destroy(GTK_WIDGET(self->view_.get()));
}

// Runs for every way the widget can go except the destructor, which disconnects it first. The
// on_destroyed_ callback is moved out before it is called, so it runs at most once, and it must
// not delete this object, because the lines after it still use the members.
void GtkWebview::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkWebview*>(data);
  self->held_ = nullptr;  // and requests that go unanswered later are released at once
  // Whoever holds this web view lets go of it now, while the view still exists.
  if (self->on_destroyed_) std::exchange(self->on_destroyed_, nullptr)(*self);
  // Both go while view_ still holds the widget, as their handlers are attached to it.
  self->page_messages_.reset();
  self->drag_drop_.reset();
  // This removes the "destroy" handler as well, so a repeated destroy signal does not come back
  // here.
  g_signal_handlers_disconnect_by_data(self->view_.get(), self);
  g_object_set_data(G_OBJECT(self->view_.get()), kOwnerKey, nullptr);
  // From here on url, state, apply and close see an empty view_ and leave the widget alone.
  self->view_.reset();
}

}  // namespace platform::gtk
