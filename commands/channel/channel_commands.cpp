#include "commands/channel/channel_commands.h"

#include <optional>
#include <utility>

#include "bridge/protocol_names.h"
#include "webhost/scheme.h"

namespace commands {

namespace {

using bridge::kChannelIdHeader;
using bridge::kChannelPluginName;
using bridge::kFetchChannelDataCommand;

// "fetch", the command part of the fetch command's name.
constexpr std::string_view kFetch =
    kFetchChannelDataCommand.substr(kFetchChannelDataCommand.find('|') + 1);
static_assert(kFetch == "fetch");
constexpr const char* kMissingChannelId = "missing channel id header";
constexpr const char* kDataNotFound = "data not found";

// The data id the page asks for. A header with bytes other than digits (after an
// optional "+") fails to parse, which covers values that are not tab and visible ASCII.
std::optional<std::uint32_t> requested_data_id(const webhost::HeaderList& headers) {
  const auto value = webhost::find_header(headers, kChannelIdHeader);
  if (!value) return std::nullopt;
  return bridge::parse_decimal_u32(*value);
}

void fetch(Call& call, const NoArgs&) {
  const auto data_id = requested_data_id(call.invocation().headers);
  if (!data_id) return call.resolver().reject(kMissingChannelId);
  auto payload = call.webview() ? call.services().channels->take(*data_id, call.webview()->label())
                                : std::nullopt;
  if (!payload) return call.resolver().reject(kDataNotFound);
  if (auto* json = std::get_if<bridge::JsonText>(&*payload)) {
    return call.resolver().resolve_json(std::move(json->text));
  }
  call.resolver().resolve_bytes(std::move(std::get<bridge::Bytes>(*payload)));
}

constexpr CommandDef kCommands[] = {
    command<fetch>(kFetch),
};

}  // namespace

const Family& channel_family() {
  static const Family family{kChannelPluginName, "", kCommands};
  return family;
}

}  // namespace commands
