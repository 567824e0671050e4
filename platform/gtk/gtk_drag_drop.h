#pragma once
// The host's drop target on a web view: file drags are taken from the web view and
// reported to a handler as enter, over, drop and leave, in physical client coordinates.
//
// Only a file list is taken: a drag from another program whose URI list names local files
// and nothing else. Every other drag stays with the web view and reaches the page's own drag
// and drop as in a browser: drags that start in this process (a link, an image or a selection
// dragged inside the page), drags without a URI list, and URI lists with a web address or a
// file of another host. Whether a URI list names only local files is known once its data
// has arrived, so a drag is held (no events either way) from its first motion until then.

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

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
  // The current drag as the host sees it.
  enum class Drag {
    None,      // no drag over the web view
    Deciding,  // its URI list was asked for on the first motion; no event yet
    Taken,     // a file list: enter was reported, the web view sees nothing of it
    PassedOn,  // anything else: the web view handles it
  };
  // What the URI list asked for last is wanted for.
  enum class Awaiting { Nothing, EnterData, DropData };

  static gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer);
  static void on_leave(GtkWidget*, GdkDragContext*, guint time, gpointer);
  static gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer);
  static void on_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData*, guint info,
                      guint time, gpointer);
  static gboolean report_leave(gpointer self);

  webhost::PhysicalPoint physical(gint x, gint y) const;
  void decide(std::optional<std::vector<std::string>> paths);
  void drop(std::optional<std::vector<std::string>> paths);
  void report(webhost::DragDropEvent::Kind kind, std::vector<std::string> paths,
              webhost::PhysicalPoint position);

  GtkWidget* widget_;
  Handler handler_;
  Drag drag_ = Drag::None;
  bool leave_pending_ = false;
  guint leave_source_ = 0;
  Awaiting awaiting_ = Awaiting::Nothing;
  webhost::PhysicalPoint position_;
};

}  // namespace platform::gtk
