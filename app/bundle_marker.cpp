// The bundle marker of an installer build: with VELMORA_BUNDLE_MARKER set (for example "DEB"),
// the program carries it in its ".corbndl" section for the app command bundle_type.

#include <string_view>

#include "commands/app/bundle_marker.h"

#ifdef VELMORA_BUNDLE_MARKER
namespace {

static_assert(std::string_view(commands::kBundleMarkerSection) == ".corbndl");
constexpr char kCode[] = VELMORA_BUNDLE_MARKER;
[[gnu::used, gnu::section(".corbndl")]] const commands::BundleMarker kBundleMarker{
    kCode, sizeof kCode - 1};

}  // namespace
#endif
