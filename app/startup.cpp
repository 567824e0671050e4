/*
 * Runs the process from start to exit in a fixed order: builder, context, window system,
 * application, the optional prepare step, then the event loop. The builder and context are moved
 * into the application, and a failure at any stage ends the process here instead of returning to
 * the caller.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "app/builder.h"
#include "base/fatal.h"
#include "base/thread.h"

namespace app {

namespace {

Builder make_builder(const StartupSteps& steps) {
  Builder builder;
  builder.set_address_opener(steps.address_opener);
  for (const commands::Family* family : steps.families) builder.register_family(*family);
  return builder;
}

// Builds the context on a thread of its own with a large stack and waits for it.
Context make_context(const StartupSteps& steps) {
  // Starts as a failure for the thread to overwrite. The lambda writes through a reference to this
  // local, so it may be read only after join() has returned.
  base::Result<Context> context = base::fail("not built");
  auto thread = base::Thread::spawn(std::string(kContextThreadName), kContextThreadStack,
                                    [&] { context = steps.build_context(); });
  if (!thread) base::fatal("unable to create thread with 8MiB stack: " + thread.message());
  thread->join();
  if (!context) {
    std::fprintf(stderr, "the generated application context failed during its creation: %s\n",
                 context.message().c_str());
    std::exit(base::kFatalExitStatus);
  }
  return std::move(context).value();
}

std::unique_ptr<Application> make_application(Builder builder, Context context,
                                              const StartupSteps& steps) {
  // Opened only once the context exists, so a failed context ends the process before any window
  // system is touched.
  auto windows = steps.open_window_system();
  if (!windows) base::fatal("error while running corvane application: " + windows.message());
  auto application =
      Application::build(std::move(builder), std::move(context), std::move(windows).value());
  if (!application) {
    base::fatal("error while running corvane application: " + application.message());
  }
  return std::move(application).value();
}

}  // namespace

void run_startup(const StartupSteps& steps) {
  Builder builder = make_builder(steps);
  Context context = make_context(steps);
  auto application = make_application(std::move(builder), std::move(context), steps);
  // An empty prepare is skipped; calling an empty std::function would throw.
  if (steps.prepare) {
    if (auto prepared = steps.prepare(*application); !prepared) {
      base::fatal("error while running corvane application: " + prepared.message());
    }
  }
  int status = application->run();
  // std::exit() does not destroy local objects, so without this reset the application's destructor
  // would never run.
  application.reset();
  std::exit(status);
}

}  // namespace app
