/*
 * Words runtime failures and keeps the calling thread's messages flowing while a creation is
 * pending.
 */
#include "platform/win32/runtime_async.h"

namespace platform::win32 {

std::string runtime_failure_text(std::string_view what, HRESULT result) {
  return std::string(what) + ": " + base::windows_error_text(static_cast<unsigned long>(result));
}

base::Status pump_messages_until(const bool& done) {
  MSG message;
  while (!done) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // GetMessageW has taken the quit message off the queue; posting it again with the same exit
      // code lets the outer loop end too.
      PostQuitMessage(static_cast<int>(message.wParam));
      return base::fail("the loop ended while the web view runtime was starting");
    }
    if (got == -1)
      return base::fail(runtime_failure_text("cannot read the window messages", E_FAIL));
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return {};
}

}  // namespace platform::win32
