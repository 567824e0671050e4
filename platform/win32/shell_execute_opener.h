#pragma once
// Opening addresses on Windows through the shell's extended execute function (ShellExecuteExW):
// the user's default handler for a link or file, the file explorer for a folder, or a named
// program with the address as its parameters. The record passed is exactly the portable one of
// webhost/open_forms.h; its strings go to the system as zero-terminated UTF-16.

#include <memory>

#include "base/result.h"
#include "webhost/address_opener.h"
#include "webhost/open_forms.h"

namespace platform::win32 {

class ShellExecuteOpener final : public webhost::AddressOpener {
 public:
  static std::shared_ptr<webhost::AddressOpener> create();

  // Safe on any thread (each call sets up the calling thread's COM apartment if it has none).
  // Fails with the system's text for the error the shell left: its message + " (os error " +
  // code + ")".
  base::Status open(const webhost::OpenRequest& request) override;
};

// Runs one execute record. Returns once the shell has taken it; it does not wait for what
// was started.
base::Status shell_execute(const webhost::ShellExecuteRequest& record);

}  // namespace platform::win32
