/*
 * Returns the production front end's address from a build-time macro, without which compilation
 * stops.
 */
#include "app/front_end_address.h"

#ifndef VELMORA_FRONTEND_URL
#error "VELMORA_FRONTEND_URL names the production front end; the build sets it"
#endif

namespace app {

std::string_view built_in_front_end_address() {
  return VELMORA_FRONTEND_URL;
}

}  // namespace app
