#pragma once
// The test host's own plugin "velmora-test": a few trivial commands that prove the bridge
// end to end before the real command sets exist.
//   echo          answers its arguments (JSON) or its raw body (bytes) unchanged
//   large         {"size": N, "kind": "json" | "bytes"}: an answer of about N bytes
//   delayed       {"ms": N, "value": V}: answers V from a worker thread after N ms
//   channel       {"channel": "__CHANNEL__:ID", "sizes": [N, ...]}: sends one JSON message
//                 of each size in order over the channel, then lets it end
//   held_requests answers how many requests the host holds unanswered (wrong invoke keys)

#include <cstddef>
#include <functional>
#include <memory>

#include "base/task_pool.h"
#include "bridge/channel.h"
#include "bridge/plugin.h"

namespace testhost {

inline constexpr std::string_view kTestPluginName = "velmora-test";

// `held_requests` counts the requests the platform holds unanswered.
std::unique_ptr<bridge::Plugin> create_test_plugin(std::shared_ptr<base::TaskPool> pool,
                                                   std::shared_ptr<bridge::ChannelDataQueue> queue,
                                                   std::function<std::size_t()> held_requests);

}  // namespace testhost
