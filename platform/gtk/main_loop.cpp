#include "platform/gtk/main_loop.h"

#include <glib.h>

namespace platform::gtk {

namespace {

gboolean run_posted_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_posted_task(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void post_to_main_loop(std::function<void()> task) {
  // An idle source attached to the default context wakes its loop when another thread
  // owns it, and is dispatched by that loop's next iteration.
  g_idle_add_full(G_PRIORITY_DEFAULT, &run_posted_task, new std::function<void()>(std::move(task)),
                  &delete_posted_task);
}

}  // namespace platform::gtk
