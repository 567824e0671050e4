#pragma once
// The host's drop target on a web view: file drags are taken from the web view and
// reported to a handler as enter, over, drop and leave, in physical client coordinates.
// Drags of anything but a file list keep the web view's own handling.

#include <gtk/gtk.h>

#include <functional>

#include "webhost/webview.h"

namespace platform::gtk {

class DragDropTarget {
 public:
  using Handler = std::function<void(const webhost::DragDropEvent&)>;

  DragDropTarget(GtkWidget* widget, Handler handler);
  ~DragDropTarget();
  DragDropTarget(const DragDropTarget&) = delete;
  DragDropTarget& operator=(const DragDropTarget&) = delete;

 private:
  enum class Awaiting { Nothing, EnterData, DropData };

  static gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer);
  static void on_leave(GtkWidget*, GdkDragContext*, guint time, gpointer);
  static gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer);
  static void on_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData*, guint info,
                      guint time, gpointer);
  static gboolean report_leave(gpointer self);

  webhost::PhysicalPoint physical(gint x, gint y) const;
  void report(webhost::DragDropEvent::Kind kind, std::vector<std::string> paths,
              webhost::PhysicalPoint position);

  GtkWidget* widget_;
  Handler handler_;
  bool inside_ = false;
  bool leave_pending_ = false;
  guint leave_source_ = 0;
  Awaiting awaiting_ = Awaiting::Nothing;
  webhost::PhysicalPoint position_;
};

}  // namespace platform::gtk
