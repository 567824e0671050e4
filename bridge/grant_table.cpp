#include "bridge/grant_table.h"

namespace bridge {

GrantTable empty_grant_table() {
  return {};
}

}  // namespace bridge
