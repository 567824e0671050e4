#include "platform/gtk/gtk_drag_drop.h"

namespace platform::gtk {

namespace {

GdkAtom uri_list_atom() {
  return gdk_atom_intern_static_string("text/uri-list");
}

bool offers_files(GdkDragContext* context) {
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list_atom()) return true;
  }
  return false;
}

std::vector<std::string> file_paths(GtkSelectionData* data) {
  std::vector<std::string> paths;
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** uri = uris; uri && *uri; ++uri) {
    if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
      paths.emplace_back(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
  return paths;
}

}  // namespace

DragDropTarget::DragDropTarget(GtkWidget* widget, Handler handler)
    : widget_(widget), handler_(std::move(handler)) {
  // Connected before the web view's own class handlers, which therefore never see file drags.
  g_signal_connect(widget_, "drag-motion", G_CALLBACK(&DragDropTarget::on_motion), this);
  g_signal_connect(widget_, "drag-leave", G_CALLBACK(&DragDropTarget::on_leave), this);
  g_signal_connect(widget_, "drag-drop", G_CALLBACK(&DragDropTarget::on_drop), this);
  g_signal_connect(widget_, "drag-data-received", G_CALLBACK(&DragDropTarget::on_data), this);
}

DragDropTarget::~DragDropTarget() {
  if (leave_source_) g_source_remove(leave_source_);
  g_signal_handlers_disconnect_by_data(widget_, this);
}

webhost::PhysicalPoint DragDropTarget::physical(gint x, gint y) const {
  const double scale = gtk_widget_get_scale_factor(widget_);
  return {x * scale, y * scale};
}

void DragDropTarget::report(webhost::DragDropEvent::Kind kind, std::vector<std::string> paths,
                            webhost::PhysicalPoint position) {
  handler_({kind, std::move(paths), position});
}

gboolean DragDropTarget::on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                   guint time, gpointer data) {
  auto* self = static_cast<DragDropTarget*>(data);
  if (!offers_files(context)) return FALSE;
  self->leave_pending_ = false;
  self->position_ = self->physical(x, y);
  if (!self->inside_) {
    self->inside_ = true;
    self->awaiting_ = Awaiting::EnterData;
    gtk_drag_get_data(widget, context, uri_list_atom(), time);
  } else if (self->awaiting_ == Awaiting::Nothing) {
    self->report(webhost::DragDropEvent::Kind::Over, {}, self->position_);
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void DragDropTarget::on_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data) {
  auto* self = static_cast<DragDropTarget*>(data);
  if (!self->inside_) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
  // GTK sends a leave just before a drop; report it only if no drop follows.
  self->leave_pending_ = true;
  if (!self->leave_source_) self->leave_source_ = g_idle_add(&DragDropTarget::report_leave, self);
}

gboolean DragDropTarget::report_leave(gpointer data) {
  auto* self = static_cast<DragDropTarget*>(data);
  self->leave_source_ = 0;
  if (self->leave_pending_ && self->awaiting_ != Awaiting::DropData) {
    self->leave_pending_ = false;
    self->inside_ = false;
    self->awaiting_ = Awaiting::Nothing;
    self->report(webhost::DragDropEvent::Kind::Leave, {}, {});
  }
  return G_SOURCE_REMOVE;
}

gboolean DragDropTarget::on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                 guint time, gpointer data) {
  auto* self = static_cast<DragDropTarget*>(data);
  if (!offers_files(context)) return FALSE;
  self->leave_pending_ = false;
  self->position_ = self->physical(x, y);
  self->awaiting_ = Awaiting::DropData;
  gtk_drag_get_data(widget, context, uri_list_atom(), time);
  return TRUE;
}

void DragDropTarget::on_data(GtkWidget* widget, GdkDragContext* context, gint, gint,
                             GtkSelectionData* selection, guint, guint time, gpointer data) {
  auto* self = static_cast<DragDropTarget*>(data);
  if (self->awaiting_ == Awaiting::Nothing) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  const Awaiting awaited = self->awaiting_;
  self->awaiting_ = Awaiting::Nothing;
  auto paths = file_paths(selection);
  if (awaited == Awaiting::EnterData) {
    self->report(webhost::DragDropEvent::Kind::Enter, std::move(paths), self->position_);
    return;
  }
  self->inside_ = false;
  self->report(webhost::DragDropEvent::Kind::Drop, std::move(paths), self->position_);
  gtk_drag_finish(context, TRUE, FALSE, time);
}

}  // namespace platform::gtk
