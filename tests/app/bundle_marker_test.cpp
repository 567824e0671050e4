// This program is built with the bundle marker "DEB" (see CMakeLists.txt beside it), as an
// installer build would be, and reads it back from its own ".corbndl" section.

#include <gtest/gtest.h>

#include "commands/app/bundle_marker.h"

namespace commands {
namespace {

TEST(BundleMarkerSection, TheRunningProgramsMarkerIsRead) {
  EXPECT_EQ(own_bundle_type(), base::Json("deb"));
}

}  // namespace
}  // namespace commands
