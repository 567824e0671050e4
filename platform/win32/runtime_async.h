#pragma once
// Waiting for the runtime's asynchronous creations on the loop thread: the thread keeps
// dispatching its window messages (so other windows stay alive) until the runtime answers.

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/win32/runtime_com.h"

namespace platform::win32 {

// "WHAT: the system's text for `result`".
std::string runtime_failure_text(std::string_view what, HRESULT result);

// Dispatches the thread's window messages until `done` is set. Fails when the loop is told to
// end meanwhile; the quit message is posted again for the loop to see.
base::Status pump_messages_until(const bool& done);

// Starts a creation whose completion handler has interface `Handler` and receives a `Made`,
// and waits for it. `start` is called with the handler; `what` names the creation in failures.
template <class Handler, class Made, class Start>
base::Result<ComRef<Made>> await_created(Start start, std::string_view what) {
  // The answer may come before `start` returns or in a later message; both land here.
  struct Outcome {
    bool done = false;
    HRESULT result = E_PENDING;
    ComRef<Made> made;
  };
  auto outcome = std::make_shared<Outcome>();
  auto handler = make_callback<Handler>([outcome](HRESULT result, Made* made) {
    outcome->result = result;
    outcome->made = ComRef<Made>::share(made);
    outcome->done = true;
    return S_OK;
  });
  if (const HRESULT started = start(handler.get()); FAILED(started)) {
    return base::fail(runtime_failure_text("cannot start " + std::string(what), started));
  }
  if (auto waited = pump_messages_until(outcome->done); !waited) return waited.error();
  if (FAILED(outcome->result) || !outcome->made) {
    return base::fail(runtime_failure_text("the runtime refused " + std::string(what),
                                           FAILED(outcome->result) ? outcome->result : E_POINTER));
  }
  return outcome->made;
}

}  // namespace platform::win32
