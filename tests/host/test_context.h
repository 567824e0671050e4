#pragma once
// The test hosts' context: the real program's context with what a test's file says in place
// of the configuration's, and the "baseline" scheme. Shared by the test host of every
// platform (tests/host/test_host.cpp, tests/win32/win32_test_host.cpp).
// The file is an object with
//   "frontEnd":     the front-end address the application pages resolve against;
//   "windows":      window settings objects, replacing the configured main window;
//   "assets":       an object from file name to text, the files the app scheme serves;
//   "capabilities": the capabilities of a capability file (see app/capabilities.h), resolved
//                   into the grants;
//   "maxBodyBytes": the largest ipc request body or post-message text, in place of the
//                   build's (VELMORA_MAX_BODY_BYTES);
//   "plugins":      plugin settings by plugin name, each replacing the configuration's;
//   "directCalls":  false to keep small calls off the direct path (replied messages).
// The scheme "baseline" answers /json/N and /bytes/N with a constant body of N bytes and
// nothing else, the yardstick the benchmarks compare the bridge to.

#include "app/context.h"
#include "base/json.h"
#include "base/result.h"

namespace app {
class Application;
}

namespace testhost {

// The JSON object in the file at `path`.
base::Result<base::Json> read_file_json(const char* path);

// The program's context changed as the test's object says.
base::Result<app::Context> build_test_context(const base::Json& test);

// Adds the "baseline" scheme to the application, before its loop starts.
base::Status prepare_test_host(app::Application& application);

}  // namespace testhost
