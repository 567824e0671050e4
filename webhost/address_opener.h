#pragma once
// Handing an address to the desktop: a web, mail or telephone link or a file-system path goes
// to the user's default handler for it, or to a named program. Each platform implements the
// interface (the GTK platform through GIO); the shell facility calls it.

#include <optional>
#include <string>

#include "base/result.h"

namespace webhost {

struct OpenRequest {
  // The address exactly as the page sent it: a URL or a file-system path.
  std::string address;
  // The program to open it with, as the shell's program table launches it ("firefox",
  // "google-chrome"); empty for the user's default handler.
  std::optional<std::string> program;
};

class AddressOpener {
 public:
  virtual ~AddressOpener() = default;
  // Starts the handler or program with the address and returns once the system has taken the
  // request; it does not wait for the opened program. May block, so it is called on a worker
  // thread, and may be called from several at once. Fails with the system's own error text.
  virtual base::Status open(const OpenRequest& request) = 0;
};

}  // namespace webhost
