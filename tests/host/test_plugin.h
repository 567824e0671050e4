#pragma once
// The test host's own command family "velmora-test": a few trivial commands that prove the
// bridge end to end.
//   echo          answers its arguments (JSON) or its raw body (bytes) unchanged
//   large         {"size": N, "kind": "json" | "bytes"}: an answer of about N bytes
//   delayed       {"ms": N, "value": V}: answers V from a worker thread after N ms
//   channel       {"channel": "__CHANNEL__:ID", "sizes": [N, ...]}: sends one JSON message
//                 of each size in order over the channel, then lets it end
//   held_requests answers how many requests the host holds unanswered (wrong invoke keys)

#include <cstddef>
#include <string_view>

#include "commands/command.h"

namespace testhost {

inline constexpr std::string_view kTestPluginName = "velmora-test";

const commands::Family& test_family();

// How many scheme requests the host's web views hold unanswered; each test host defines it
// over its platform.
std::size_t held_request_count();

}  // namespace testhost
