// The bundle marker of an installer build: with VELMORA_BUNDLE_MARKER set (for example "DEB"),
// the program carries it in its ".corbndl" section for the app command bundle_type.

#include <string_view>

#include "commands/app/bundle_marker.h"

#ifdef VELMORA_BUNDLE_MARKER
// Clang's AddressSanitizer pads instrumented globals with a red zone, which would land in the
// section and be read as part of it; the marker is left uninstrumented.
#if defined(__clang__)
#define VELMORA_NO_RED_ZONE __attribute__((no_sanitize("address")))
#else
#define VELMORA_NO_RED_ZONE
#endif

namespace {

static_assert(std::string_view(commands::kBundleMarkerSection) == ".corbndl");
constexpr char kCode[] = VELMORA_BUNDLE_MARKER;
[[gnu::used,
  gnu::section(".corbndl")]] VELMORA_NO_RED_ZONE const commands::BundleMarker kBundleMarker{
    kCode, sizeof kCode - 1};

}  // namespace
#endif
