#include "platform/gtk/gtk_drag_drop.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::gtk {

namespace {

GdkAtom uri_list_atom() {
  return gdk_atom_intern_static_string("text/uri-list");
}

bool offers_uri_list(GdkDragContext* context) {
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list_atom()) return true;
  }
  return false;
}

// A drag the host may take: one from another program that offers a URI list. GTK names a
// source widget only for drags that started in this process.
bool may_be_files(GdkDragContext* context) {
  return gtk_drag_get_source_widget(context) == nullptr && offers_uri_list(context);
}

// The local path a file URI names ("file:///p" or "file://localhost/p"), or nothing.
std::optional<std::string> local_path(const char* uri) {
  gchar* host = nullptr;
  gchar* path = g_filename_from_uri(uri, &host, nullptr);
  std::optional<std::string> local;
  if (path && (host == nullptr || g_strcmp0(host, "localhost") == 0)) local = path;
  g_free(host);
  g_free(path);
  return local;
}

// The paths of a URI list that names local files and nothing else; nothing for any other
// list, an empty one included.
std::optional<std::vector<std::string>> file_list(GtkSelectionData* data) {
  std::vector<std::string> paths;
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** uri = uris; uri && *uri; ++uri) {
    auto path = local_path(*uri);
    if (!path) break;
    paths.push_back(std::move(*path));
  }
  const bool all_files = uris && *uris && paths.size() == g_strv_length(uris);
  g_strfreev(uris);
  if (!all_files) return std::nullopt;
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
  if (self->drag_ == Drag::None && !may_be_files(context)) self->drag_ = Drag::PassedOn;
  if (self->drag_ == Drag::PassedOn) return FALSE;
  self->leave_pending_ = false;
  self->position_ = self->physical(x, y);
  if (self->drag_ == Drag::None) {
    self->drag_ = Drag::Deciding;
    self->awaiting_ = Awaiting::EnterData;
    gtk_drag_get_data(widget, context, uri_list_atom(), time);
  } else if (self->drag_ == Drag::Taken && self->awaiting_ == Awaiting::Nothing) {
    self->report(webhost::DragDropEvent::Kind::Over, {}, self->position_);
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void DragDropTarget::on_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data) {
  auto* self = static_cast<DragDropTarget*>(data);
  if (self->drag_ == Drag::PassedOn) {
    // The web view's drag ends here for the host; the next drag is judged afresh. A drop that
    // follows this leave finds no drag and goes to the web view as well.
    self->drag_ = Drag::None;
    return;
  }
  if (self->drag_ == Drag::None) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
  // GTK sends a leave just before a drop; report it only if no drop follows.
  self->leave_pending_ = true;
  if (!self->leave_source_) self->leave_source_ = g_idle_add(&DragDropTarget::report_leave, self);
}

gboolean DragDropTarget::report_leave(gpointer data) {
  auto* self = static_cast<DragDropTarget*>(data);
  self->leave_source_ = 0;
  if (self->leave_pending_ && self->awaiting_ != Awaiting::DropData) {
    const bool entered = self->drag_ == Drag::Taken;
    self->leave_pending_ = false;
    self->drag_ = Drag::None;
    self->awaiting_ = Awaiting::Nothing;
    if (entered) self->report(webhost::DragDropEvent::Kind::Leave, {}, {});
  }
  return G_SOURCE_REMOVE;
}

gboolean DragDropTarget::on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                 guint time, gpointer data) {
  auto* self = static_cast<DragDropTarget*>(data);
  if (self->drag_ != Drag::Taken && self->drag_ != Drag::Deciding) return FALSE;
  self->leave_pending_ = false;
  self->position_ = self->physical(x, y);
  self->awaiting_ = Awaiting::DropData;
  gtk_drag_get_data(widget, context, uri_list_atom(), time);
  return TRUE;
}

void DragDropTarget::on_data(GtkWidget* widget, GdkDragContext* context, gint, gint,
                             GtkSelectionData* selection, guint, guint time, gpointer data) {
  auto* self = static_cast<DragDropTarget*>(data);
  if (self->awaiting_ == Awaiting::Nothing) return;  // the web view's own request
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  const Awaiting awaited = self->awaiting_;
  self->awaiting_ = Awaiting::Nothing;
  auto paths = file_list(selection);
  if (awaited == Awaiting::EnterData) return self->decide(std::move(paths));
  const bool dropped = paths.has_value();
  self->drop(std::move(paths));
  gtk_drag_finish(context, dropped, FALSE, time);
}

void DragDropTarget::decide(std::optional<std::vector<std::string>> paths) {
  if (!paths) {
    drag_ = Drag::PassedOn;  // nothing was reported; the web view has the rest of the drag
    return;
  }
  drag_ = Drag::Taken;
  report(webhost::DragDropEvent::Kind::Enter, std::move(*paths), position_);
}

// A drop of a drag that is taken or still being decided: the drop's URI list decides.
void DragDropTarget::drop(std::optional<std::vector<std::string>> paths) {
  const bool entered = drag_ == Drag::Taken;
  drag_ = Drag::None;
  if (!paths) {
    if (entered) report(webhost::DragDropEvent::Kind::Leave, {}, {});
    return;
  }
  if (!entered) report(webhost::DragDropEvent::Kind::Enter, *paths, position_);
  report(webhost::DragDropEvent::Kind::Drop, std::move(*paths), position_);
}

}  // namespace platform::gtk
