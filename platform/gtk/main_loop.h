#pragma once
// Posting work to the GLib main loop that runs on the main thread.

#include <functional>

namespace platform::gtk {

// Queues `task` on the default main context. It always runs later, from the loop: never
// inside this call, whichever thread makes it and whether or not a loop is running (unlike
// g_main_context_invoke, which runs a task at once when the caller can take the context).
// A task queued after the last loop has ended never runs and is freed with the context.
void post_to_main_loop(std::function<void()> task);

}  // namespace platform::gtk
