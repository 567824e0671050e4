#pragma once
// Opening addresses on a Linux desktop through GIO: the user's default handler for the
// address's scheme (or the file's type), or a named program found on PATH, started directly
// with the address as one argument, never through a shell.

#include <memory>

#include "webhost/address_opener.h"

namespace platform::gtk {

class GioAddressOpener final : public webhost::AddressOpener {
 public:
  static std::shared_ptr<webhost::AddressOpener> create();

  // Safe on any thread; GTK's loop need not run.
  base::Status open(const webhost::OpenRequest& request) override;
};

}  // namespace platform::gtk
