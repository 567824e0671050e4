/*
 * Opens GTK, creates windows and the web contexts their views use, runs the main loop and tells
 * the windows when the theme turns dark or light. Callbacks from GTK and WebKit are static
 * functions that find their object through the user data, or through the requesting view for
 * custom schemes. Work that must wait for the loop goes through post(), including the ready call
 * that run() queues before entering gtk_main().
 */
#include "platform/gtk/gtk_window_system.h"

#include <gtk/gtk.h>

#include <string>

#include "platform/gtk/gtk_app_window.h"
#include "platform/gtk/gtk_scheme_request.h"
#include "platform/gtk/gtk_webview.h"
#include "platform/gtk/main_loop.h"
#include "webhost/profile_folder.h"
#include "webhost/scheme_answers.h"

namespace platform::gtk {

namespace {

// GTK's setting that asks themes for their dark variant; pages' colour scheme follows it.
constexpr char kPreferDark[] = "gtk-application-prefer-dark-theme";

}  // namespace

base::Result<std::unique_ptr<webhost::WindowSystem>> GtkWindowSystem::open() {
  return open_display(false);
}

base::Result<std::unique_ptr<webhost::WindowSystem>> GtkWindowSystem::open_with_automation() {
  return open_display(true);
}

base::Result<std::unique_ptr<webhost::WindowSystem>> GtkWindowSystem::open_display(
    bool automation) {
  // Unlike gtk_init(), this returns false instead of ending the process, so the caller gets an
  // error to show.
  if (!gtk_init_check(nullptr, nullptr)) {
    return base::fail("cannot open a display: GTK could not be initialised");
  }
  // The constructor is private, which std::make_unique could not reach.
  return std::unique_ptr<webhost::WindowSystem>(new GtkWindowSystem(automation));
}

// The automation hooks carry `this` as their data, so the object must stay at the address it was
// built at.
GtkWindowSystem::GtkWindowSystem(bool automation)
    : contexts_(&GtkWindowSystem::on_scheme_request,
                automation
                    ? std::optional<AutomationHooks>({&GtkWindowSystem::automated_view,
                                                      &GtkWindowSystem::automation_ending, this})
                    : std::nullopt) {}

// Gives the first live view that was created under automation control, or null when there is none.
WebKitWebView* GtkWindowSystem::automated_view(gpointer self) {
  for (webhost::Window* window : static_cast<GtkWindowSystem*>(self)->open_windows()) {
    GtkWebview* view = static_cast<GtkAppWindow*>(window)->webview();
    // A window can outlast its web view, and then there is no widget to ask.
    if (!view || !view->alive()) continue;
    auto* web_view = WEBKIT_WEB_VIEW(view->widget());
    if (webkit_web_view_is_controlled_by_automation(web_view)) return web_view;
  }
  return nullptr;
}

void GtkWindowSystem::automation_ending(gpointer self) {
  auto* system = static_cast<GtkWindowSystem*>(self);
  // Posted rather than done here, so the windows and their views are not destroyed from inside the
  // callback.
  system->post([system] { system->destroy_all_windows(); });
}

GtkWindowSystem::~GtkWindowSystem() {
  // The settings object outlives this one, and the handlers connected in run() hold `this`.
  g_signal_handlers_disconnect_by_data(gtk_settings_get_default(), this);
  // Before the web contexts the windows' web views use.
  free_windows();
}

base::Result<webhost::Window*> GtkWindowSystem::create_window(
    const webhost::WindowAttributes& attributes, const webhost::RgbaImage& icon) {
  // Without a parent, or when the lookup gives null, the window is left without an owner.
  auto* owner =
      attributes.parent ? static_cast<GtkAppWindow*>(find_window(*attributes.parent)) : nullptr;
  GtkAppWindow* window = keep(std::make_unique<GtkAppWindow>(*this, attributes, icon));
  // An owner window keeps its owned window above it.
  if (owner) gtk_window_set_transient_for(window->widget(), owner->widget());
  return static_cast<webhost::Window*>(window);
}

base::Result<WebKitWebContext*> GtkWindowSystem::web_context_for(
    const webhost::WindowAttributes& attributes, const webhost::WebviewSpec& spec) {
  // The folder has to be there before a context is asked for on it; a failure ends the call with
  // no context.
  if (auto created = webhost::create_folder_with_parents(spec.profile_folder); !created) {
    return created.error();
  }
  WebKitWebContext* context =
      contexts_.for_folder({spec.profile_folder, spec.language, attributes.proxy_url});
  for (const auto& scheme : spec.schemes) contexts_.register_scheme(context, scheme.name);
  return context;
}

// The user data is unused, as the request's own view leads to its handler. A request without an
// owner is still answered, since otherwise its load would stay pending.
void GtkWindowSystem::on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  // WebKit names no web view for a request whose page is being torn down.
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  GtkWebview* owner = view ? GtkWebview::from(view) : nullptr;
  if (!owner) return answer_now(request, webhost::webview_gone_response());
  owner->handle_scheme_request(request);
}

bool GtkWindowSystem::theme_is_dark() const {
  GtkSettings* settings = gtk_settings_get_default();
  gboolean prefer_dark = FALSE;
  gchar* theme = nullptr;
  g_object_get(settings, kPreferDark, &prefer_dark, "gtk-theme-name", &theme, nullptr);
  // A theme such as "Adwaita-dark" counts as dark even while the preference is off.
  const bool dark = prefer_dark || (theme && g_str_has_suffix(theme, "-dark"));
  // g_object_get() returned a copy of the name, which is ours to free; null is accepted.
  g_free(theme);
  return dark;
}

void GtkWindowSystem::force_theme(std::optional<webhost::Theme> theme) {
  GtkSettings* settings = gtk_settings_get_default();
  if (theme) {
    // Once run() has connected the handlers, a change made here reaches on_theme_setting() as a
    // system change does.
    g_object_set(settings, kPreferDark, *theme == webhost::Theme::Dark, nullptr);
  } else {
    // Drops the value set by the application, so the system's own shows through again.
    gtk_settings_reset_property(settings, kPreferDark);
  }
}

void GtkWindowSystem::on_theme_setting(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<GtkWindowSystem*>(data);
  const bool dark = self->theme_is_dark();
  // Settings change in steps (a theme name, then its preference): only a new theme counts.
  if (dark == self->shown_dark_) return;
  // Stored before the windows are told, so a settings change made during a report is compared with
  // the new theme.
  self->shown_dark_ = dark;
  for (webhost::Window* window : self->open_windows()) {
    static_cast<GtkAppWindow*>(window)->report_theme(dark);
  }
}

int GtkWindowSystem::run(webhost::LoopHandler& handler) {
  // Comes first because the ready task below fetches the handler through this->handler().
  begin(handler);
  GtkSettings* settings = gtk_settings_get_default();
  // The starting point for on_theme_setting(); without it, the first notification could report a
  // theme that already shows.
  shown_dark_ = theme_is_dark();
  g_signal_connect(settings, (std::string("notify::") + kPreferDark).c_str(),
                   G_CALLBACK(&GtkWindowSystem::on_theme_setting), this);
  g_signal_connect(settings, "notify::gtk-theme-name",
                   G_CALLBACK(&GtkWindowSystem::on_theme_setting), this);
  post([this] { this->handler().on_ready(); });
  // Blocks until stop_loop() quits it; the exit code is read only after that.
  gtk_main();
  return exit_code_;
}

void GtkWindowSystem::post(std::function<void()> task) {
  post_to_main_loop(std::move(task));
}

void GtkWindowSystem::stop_loop() {
  gtk_main_quit();
}

}  // namespace platform::gtk
