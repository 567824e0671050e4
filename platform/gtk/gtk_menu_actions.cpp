/*
 * Runs a predefined menu item by using its action code as an index into a table of functions and
 * calling the one found with the window and the entry. The editing commands share one template and
 * go to the focused web view; the rest act on the window, its window system or a dialog, or do
 * nothing. No state is kept between calls, so focus and fullscreen are read at the moment the item
 * is chosen.
 */
#include "platform/gtk/gtk_menu_actions.h"

#include <webkit2/webkit2.h>

#include <array>

#include "platform/gtk/gtk_app_window.h"
#include "platform/gtk/gtk_webview.h"
#include "platform/gtk/gtk_window_system.h"

namespace platform::gtk {

namespace {

using Action = void (*)(GtkAppWindow& window, const webhost::MenuEntry& entry);

// The web view that has the keyboard focus, else the window's first one.
WebKitWebView* focused_view(GtkAppWindow& window) {
  // Focus may be nowhere or on another kind of widget, so the type is checked before the cast. The
  // result is null when the fallback view is missing or no longer alive.
  GtkWidget* focus = gtk_window_get_focus(window.widget());
  if (focus && WEBKIT_IS_WEB_VIEW(focus)) return WEBKIT_WEB_VIEW(focus);
  GtkWebview* first = window.webview();
  return first && first->alive() ? WEBKIT_WEB_VIEW(first->widget()) : nullptr;
}

// The command is a template argument so that each instance has the plain signature of Action and
// fits the table.
template <const char* Command>
void editing(GtkAppWindow& window, const webhost::MenuEntry&) {
  if (WebKitWebView* view = focused_view(window)) {
    webkit_web_view_execute_editing_command(view, Command);
  }
}

constexpr char kCopy[] = WEBKIT_EDITING_COMMAND_COPY;
constexpr char kCut[] = WEBKIT_EDITING_COMMAND_CUT;
constexpr char kPaste[] = WEBKIT_EDITING_COMMAND_PASTE;
constexpr char kSelectAll[] = WEBKIT_EDITING_COMMAND_SELECT_ALL;
constexpr char kUndo[] = WEBKIT_EDITING_COMMAND_UNDO;
constexpr char kRedo[] = WEBKIT_EDITING_COMMAND_REDO;

void nothing(GtkAppWindow&, const webhost::MenuEntry&) {}

void minimize(GtkAppWindow& window, const webhost::MenuEntry&) {
  gtk_window_iconify(window.widget());
}

void maximize(GtkAppWindow& window, const webhost::MenuEntry&) {
  gtk_window_maximize(window.widget());
}

void fullscreen(GtkAppWindow& window, const webhost::MenuEntry&) {
  webhost::WindowChange change;
  change.fullscreen = !window.state().fullscreen;
  (void)window.apply(change);
}

void hide(GtkAppWindow& window, const webhost::MenuEntry&) {
  gtk_widget_hide(GTK_WIDGET(window.widget()));
}

void close_window(GtkAppWindow& window, const webhost::MenuEntry&) {
  window.request_close();
}

void quit(GtkAppWindow& window, const webhost::MenuEntry&) {
  window.system().destroy_all_windows();
}

void on_about_response(GtkDialog* dialog, gint, gpointer) {
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// A dialog that does not block the window: it closes on its own button.
void about(GtkAppWindow& window, const webhost::MenuEntry& entry) {
  const webhost::AboutMetadata metadata = entry.about.value_or(webhost::AboutMetadata{});
  // GTK reads this argument as a printf format, so the text goes through "%s": a percent sign in
  // the metadata must not start a conversion.
  GtkWidget* dialog =
      gtk_message_dialog_new(window.widget(), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO,
                             GTK_BUTTONS_OK, "%s", webhost::about_text(metadata).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), webhost::about_title(metadata).c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(&on_about_response), nullptr);
  gtk_widget_show(dialog);
}

// What each predefined action does, by the action's code.
constexpr std::array<Action, webhost::kPredefinedNames.size()> kActions = {
    nothing,              // Separator
    editing<kCopy>,       // Copy
    editing<kCut>,        // Cut
    editing<kPaste>,      // Paste
    editing<kSelectAll>,  // SelectAll
    editing<kUndo>,       // Undo
    editing<kRedo>,       // Redo
    minimize,             // Minimize
    maximize,             // Maximize
    fullscreen,           // Fullscreen
    hide,                 // Hide
    nothing,              // HideOthers
    nothing,              // ShowAll
    close_window,         // CloseWindow
    quit,                 // Quit
    about,                // About
    nothing,              // Services
};

}  // namespace

// The index is not checked: the order of kActions must follow the action codes, with a function
// for each, or the wrong action runs or a null pointer is called.
void perform_predefined(GtkAppWindow& window, const webhost::MenuEntry& entry) {
  kActions[static_cast<std::size_t>(entry.action)](window, entry);
}

}  // namespace platform::gtk
