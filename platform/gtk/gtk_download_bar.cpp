/*
 * Shows downloads as rows at the bottom of a window. The window must first be given its bar, which
 * wraps the existing content in a column; a download then finds the bar through its web view's
 * toplevel and gets a row. The row follows the download's data signal until the end is reported,
 * when the progress bar gives way to buttons. Object data ties it together: the window holds the
 * bar, the row's widget owns the row record, and the download points back to that record.
 */
#include "platform/gtk/gtk_download_bar.h"

#include <cstdio>
#include <filesystem>

#include "platform/gtk/gobject_ptr.h"
#include "webhost/download_status.h"

namespace platform::gtk {

namespace {

// The window's box of rows, held by the window under this key.
constexpr char kBarKey[] = "velmora-download-bar";
// A download's row, named by the download while the row lives.
constexpr char kRowKey[] = "velmora-download-row";

using webhost::DownloadState;
using webhost::kDownloadBarTexts;

// One download's row and what it needs to follow the download. Freed with the row.
struct Row {
  // A reference of the row's own, because free_row still needs the download to disconnect from it.
  GObjectPtr<WebKitDownload> download;
  std::string name;
  std::string path;
  // This widget owns the record through its object data; it and the widgets below are borrowed
  // pointers, valid while the row lives.
  GtkWidget* widget = nullptr;
  GtkLabel* status = nullptr;
  GtkProgressBar* progress = nullptr;
  GtkWidget* open = nullptr;
  GtkWidget* show_in_folder = nullptr;
  GtkWidget* close = nullptr;
};

std::string text(std::string_view view) {
  return std::string(view);
}

GtkBox* bar_of(GtkWindow* window) {
  // Null is accepted so that the result of window_of can be passed straight in.
  return window ? static_cast<GtkBox*>(g_object_get_data(G_OBJECT(window), kBarKey)) : nullptr;
}

GtkWindow* window_of(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (view == nullptr) return nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // For a view outside a window, GTK returns the topmost ancestor, or the view itself, so the type
  // has to be checked.
  return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

// The bar shows while it has rows.
void reveal_if_any(GtkBox* bar) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(bar));
  // The bar's parent is the revealer that attach_download_bar put around it.
  gtk_revealer_set_reveal_child(GTK_REVEALER(gtk_widget_get_parent(GTK_WIDGET(bar))),
                                children != nullptr);
  g_list_free(children);
}

// Carries its own copy of the name, since the row may be closed and freed before the launch
// finishes.
struct Launch {
  std::string name;
};

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  auto* launch = static_cast<Launch*>(data);
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
    const std::string line = webhost::download_open_failed_line(
        launch->name, error ? error->message : kDownloadBarTexts.unknown_reason);
    webhost::write_download_line(line);
  }
  g_clear_error(&error);
  delete launch;
}

// Asks the desktop's default handler to open the file or folder at `path`.
void open_with_desktop(const std::string& path, const std::string& name) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  // The conversion fails for a path that is not absolute; nothing is launched then and no line is
  // written.
  if (uri == nullptr) return;
  g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, &on_launched, new Launch{name});
  g_free(uri);
}

void on_open(GtkButton*, gpointer data) {
  const Row* row = static_cast<const Row*>(data);
  open_with_desktop(row->path, row->name);
}

void on_show_in_folder(GtkButton*, gpointer data) {
  const Row* row = static_cast<const Row*>(data);
  // For /tmp/files/a.pdf this opens /tmp/files; a failure is still reported under the download's
  // name.
  open_with_desktop(std::filesystem::path(row->path).parent_path().string(), row->name);
}

void on_close(GtkButton*, gpointer data) {
  auto* row = static_cast<Row*>(data);
  // The bar has to be looked up first: destroying the widget frees the row and takes it out of its
  // parent.
  auto* bar = GTK_BOX(gtk_widget_get_parent(row->widget));
  gtk_widget_destroy(row->widget);  // frees the row
  reveal_if_any(bar);
}

// The row's buttons and status for a download that has ended.
void show_ended(Row& row, DownloadState state, std::string_view reason) {
  gtk_label_set_text(row.status, webhost::download_status_text(state, reason).c_str());
  gtk_widget_hide(GTK_WIDGET(row.progress));
  // Only a finished download offers its file and folder; any other end leaves just the status and
  // the close button.
  gtk_widget_set_visible(row.open, state == DownloadState::Finished);
  gtk_widget_set_visible(row.show_in_folder, state == DownloadState::Finished);
  gtk_widget_show(row.close);
}

void on_received(WebKitDownload* download, guint64, gpointer data) {
  auto* row = static_cast<Row*>(data);
  WebKitURIResponse* response = webkit_download_get_response(download);
  // A length of 0 stands in until there is a response. When no fraction comes back, the bar pulses
  // one step per data signal instead of showing a share.
  const auto fraction =
      webhost::download_fraction(webkit_download_get_estimated_progress(download),
                                 response ? webkit_uri_response_get_content_length(response) : 0);
  if (fraction) {
    gtk_progress_bar_set_fraction(row->progress, *fraction);
  } else {
    gtk_progress_bar_pulse(row->progress);
  }
}

void free_row(gpointer data) {
  auto* row = static_cast<Row*>(data);
  // Runs as the row's widget is finalized. The download may live on, so its handler and its
  // pointer to the row must go before the row does; otherwise the next data signal or
  // show_download_ended would use freed memory.
  g_signal_handlers_disconnect_by_data(row->download.get(), row);
  g_object_set_data(G_OBJECT(row->download.get()), kRowKey, nullptr);
  delete row;
}

GtkWidget* button(std::string_view label, GCallback on_click, Row* row) {
  GtkWidget* widget = gtk_button_new_with_label(text(label).c_str());
  g_signal_connect(widget, "clicked", on_click, row);
  return widget;
}

// A row in its running state; the buttons appear when the download ends.
Row* make_row(WebKitDownload* download, const std::string& name, const std::string& path) {
  auto* row = new Row{GObjectPtr<WebKitDownload>::add_ref(download), name, path};
  row->widget = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  GtkWidget* label = gtk_label_new(name.c_str());
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_MIDDLE);
  row->status =
      GTK_LABEL(gtk_label_new(webhost::download_status_text(DownloadState::Running).c_str()));
  row->progress = GTK_PROGRESS_BAR(gtk_progress_bar_new());
  gtk_widget_set_valign(GTK_WIDGET(row->progress), GTK_ALIGN_CENTER);
  row->open = button(kDownloadBarTexts.open, G_CALLBACK(&on_open), row);
  row->show_in_folder =
      button(kDownloadBarTexts.show_in_folder, G_CALLBACK(&on_show_in_folder), row);
  row->close = button(kDownloadBarTexts.close, G_CALLBACK(&on_close), row);
  GtkBox* box = GTK_BOX(row->widget);
  gtk_box_pack_start(box, label, FALSE, FALSE, 0);
  gtk_box_pack_start(box, GTK_WIDGET(row->status), FALSE, FALSE, 0);
  gtk_box_pack_start(box, GTK_WIDGET(row->progress), TRUE, TRUE, 0);
  // Packing from the end puts the first widget outermost, so the buttons read open, show in
  // folder, close from start to end.
  for (GtkWidget* end : {row->close, row->show_in_folder, row->open}) {
    gtk_box_pack_end(box, end, FALSE, FALSE, 0);
  }
  // Showing everything also shows the buttons, so hiding them has to come after it. A later
  // show_all on an ancestor would bring them back too early.
  gtk_widget_show_all(row->widget);
  for (GtkWidget* later : {row->open, row->show_in_folder, row->close}) gtk_widget_hide(later);
  // The widget's entry frees the row, while the download's entry under the same key is only a way
  // to find it and has no destroy function.
  g_object_set_data_full(G_OBJECT(row->widget), kRowKey, row, &free_row);
  g_object_set_data(G_OBJECT(download), kRowKey, row);
  g_signal_connect(download, "received-data", G_CALLBACK(&on_received), row);
  return row;
}

}  // namespace

void attach_download_bar(GtkWindow* window) {
  // A second call changes nothing; without this check the content would be wrapped in another
  // column and the first bar's key replaced.
  if (bar_of(window) != nullptr) return;
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  if (GtkWidget* content = gtk_bin_get_child(GTK_BIN(window))) {
    // Kept alive between leaving the window and joining the column.
    const auto kept = GObjectPtr<GtkWidget>::add_ref(content);
    gtk_container_remove(GTK_CONTAINER(window), content);
    gtk_box_pack_start(GTK_BOX(column), content, TRUE, TRUE, 0);
  }
  GtkWidget* revealer = gtk_revealer_new();
  gtk_revealer_set_transition_type(GTK_REVEALER(revealer), GTK_REVEALER_TRANSITION_TYPE_NONE);
  GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  gtk_container_set_border_width(GTK_CONTAINER(bar), 6);
  gtk_container_add(GTK_CONTAINER(revealer), bar);
  // Packed from the end without expanding, so the bar sits below the content and the content takes
  // the remaining height.
  gtk_box_pack_end(GTK_BOX(column), revealer, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), column);
  // Shown one by one, so the content keeps the visibility it had. The bar still takes no space
  // until reveal_if_any finds a row.
  for (GtkWidget* widget : {column, revealer, bar}) gtk_widget_show(widget);
  // The window's own reference keeps the pointer from bar_of valid even after GTK has destroyed
  // the window's children.
  g_object_set_data_full(G_OBJECT(window), kBarKey, g_object_ref(bar), g_object_unref);
}

void show_in_download_bar(WebKitDownload* download, const std::string& name,
                          const std::string& path) {
  GtkBox* bar = bar_of(window_of(download));
  // With no view, window or bar, the download gets no row, and show_download_ended later finds
  // none and does nothing.
  if (bar == nullptr) return;
  Row* row = make_row(download, name, path);
  gtk_box_pack_start(bar, row->widget, FALSE, FALSE, 0);
  reveal_if_any(bar);
}

void show_download_ended(WebKitDownload* download, webhost::DownloadState state,
                         std::string_view reason) {
  // The key is cleared when a row is freed, so an end reported after that is ignored.
  if (auto* row = static_cast<Row*>(g_object_get_data(G_OBJECT(download), kRowKey))) {
    show_ended(*row, state, reason);
  }
}

}  // namespace platform::gtk
