#include "tests/host/test_plugin.h"

#include <chrono>
#include <map>
#include <thread>

#include "bridge/args.h"

namespace testhost {

namespace {

struct TestCommands {
  std::shared_ptr<base::TaskPool> pool;
  std::shared_ptr<bridge::ChannelDataQueue> queue;
  std::function<std::size_t()> count_held_requests;

  // Answers the arguments (JSON) or the raw body (bytes) unchanged.
  static void echo(bridge::Invocation& call) {
    if (auto* bytes = std::get_if<bridge::Bytes>(&call.body)) {
      call.resolver.resolve_bytes(*bytes);
    } else {
      call.resolver.resolve(std::get<base::Json>(call.body));
    }
  }

  // An answer of about `size` bytes: a JSON object holding one long string, or raw bytes.
  static void large(bridge::Invocation& call) {
    auto size = bridge::read_arg<uint32_t>(call, "size");
    if (!size) return call.resolver.reject(size.message());
    auto kind = bridge::read_arg<std::optional<std::string>>(call, "kind");
    if (!kind) return call.resolver.reject(kind.message());
    if (kind->value_or("json") == "bytes") {
      bridge::Bytes bytes(*size);
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
      return call.resolver.resolve_bytes(std::move(bytes));
    }
    const std::string envelope = R"({"data":""})";
    const size_t fill = *size > envelope.size() ? *size - envelope.size() : 0;
    call.resolver.resolve_json(R"({"data":")" + std::string(fill, 'x') + R"("})");
  }

  // Answers `value` from a worker thread after `ms` milliseconds.
  void delayed(bridge::Invocation& call) const {
    auto ms = bridge::read_arg<uint32_t>(call, "ms");
    if (!ms) return call.resolver.reject(ms.message());
    auto value = bridge::read_arg<std::optional<base::Json>>(call, "value");
    if (!value) return call.resolver.reject(value.message());
    pool->post([resolver = call.resolver, ms = *ms, value = value->value_or(nullptr)]() mutable {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      resolver.resolve(value);
    });
  }

  // Sends one JSON string message of each size over the channel, then lets it end.
  void channel(bridge::Invocation& call) const {
    auto channel = bridge::read_channel_arg(call, "channel", queue);
    if (!channel) return call.resolver.reject(channel.message());
    auto sizes = bridge::read_arg<base::Json>(call, "sizes");
    if (!sizes) return call.resolver.reject(sizes.message());
    if (!sizes->is_array()) return call.resolver.reject("sizes: expected an array of numbers");
    for (const auto& entry : *sizes) {
      const size_t size = entry.is_number_unsigned() ? entry.get<size_t>() : 0;
      // A JSON string of exactly `size` bytes: the quotes count.
      const std::string text = "\"" + std::string(size >= 2 ? size - 2 : 0, 'm') + "\"";
      if (auto sent = (*channel)->send_json(text); !sent)
        return call.resolver.reject(sent.message());
    }
    call.resolver.resolve(nullptr);
  }

  // Answers how many requests the host holds unanswered.
  void held_requests(bridge::Invocation& call) const {
    call.resolver.resolve(base::Json(count_held_requests()));
  }

  bool handle(bridge::Invocation& call) const {
    if (call.command == "echo") return echo(call), true;
    if (call.command == "large") return large(call), true;
    if (call.command == "delayed") return delayed(call), true;
    if (call.command == "channel") return channel(call), true;
    if (call.command == "held_requests") return held_requests(call), true;
    return false;
  }
};

}  // namespace

std::unique_ptr<bridge::Plugin> create_test_plugin(std::shared_ptr<base::TaskPool> pool,
                                                   std::shared_ptr<bridge::ChannelDataQueue> queue,
                                                   std::function<std::size_t()> held_requests) {
  bridge::PluginSpec spec{std::string(kTestPluginName)};
  spec.commands = [commands =
                       TestCommands{std::move(pool), std::move(queue), std::move(held_requests)}](
                      bridge::Invocation& call) { return commands.handle(call); };
  return std::make_unique<bridge::Plugin>(std::move(spec));
}

}  // namespace testhost
