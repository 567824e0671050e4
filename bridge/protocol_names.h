#pragma once
// The names the page and the host share: request and response headers of the custom
// protocol, the channel plugin and its fetch command, the fields of a post-message call and
// the page globals the bridge scripts define. Host code takes them from here; the page
// scripts in bridge/scripts/ spell the same names, and the script tests check that they agree.

#include <string_view>

#include "webhost/scheme_answers.h"

namespace bridge {

// The scheme a page sends its calls to ("ipc://localhost/..." or "http://ipc.localhost/...").
inline constexpr std::string_view kIpcSchemeName = "ipc";

// Headers of a custom-protocol call and of its answer.
inline constexpr std::string_view kCallbackHeader = "Corvane-Callback";
inline constexpr std::string_view kErrorHeader = "Corvane-Error";
inline constexpr std::string_view kInvokeKeyHeader = "Corvane-Invoke-Key";
inline constexpr std::string_view kResponseHeader = webhost::kIpcResponseHeader;
inline constexpr std::string_view kChannelIdHeader = "Corvane-Channel-Id";
// Values of the response header: the success callback runs on "ok", the error callback on
// anything else.
inline constexpr std::string_view kResponseOk = "ok";
inline constexpr std::string_view kResponseError = "error";

// The channel plugin, its data fetch command and the form of a channel argument.
inline constexpr std::string_view kChannelPluginName = "__CORVANE_CHANNEL__";
inline constexpr std::string_view kFetchChannelDataCommand = "plugin:__CORVANE_CHANNEL__|fetch";
inline constexpr std::string_view kChannelValuePrefix = "__CHANNEL__:";
static_assert(kFetchChannelDataCommand.substr(7, kChannelPluginName.size()) == kChannelPluginName);

// Fields of a post-message call beside cmd, callback, error, payload and options.
inline constexpr std::string_view kInvokeKeyField = "__CORVANE_INVOKE_KEY__";
inline constexpr std::string_view kCustomProtocolBlockedOption = "customProtocolIpcBlocked";
// The member through which a page value writes itself into a payload.
inline constexpr std::string_view kSerializeHookName = "__CORVANE_TO_IPC_KEY__";

// Page globals.
inline constexpr std::string_view kIsCorvaneGlobal = "isCorvane";
inline constexpr std::string_view kInternalsGlobal = "__CORVANE_INTERNALS__";
inline constexpr std::string_view kGlobalApiGlobal = "__CORVANE__";
inline constexpr std::string_view kGlobalApiIifeGlobal = "__CORVANE_IIFE__";
inline constexpr std::string_view kEventPluginInternalsGlobal =
    "__CORVANE_EVENT_PLUGIN_INTERNALS__";
// The page listener registry (created by the host's listen script) and the event dispatch
// function (defined by the event initialisation script).
inline constexpr std::string_view kListenerRegistryGlobal =
    "__internal_unstable_listeners_object_id__";
inline constexpr std::string_view kEventDispatchGlobal =
    "__internal_unstable_listeners_function_id__";
// The function the host calls to deliver answers, events and channel messages.
inline constexpr std::string_view kRunCallbackFunction = "window.__CORVANE_INTERNALS__.runCallback";

// The attribute that marks an element as a window drag region.
inline constexpr std::string_view kDragRegionAttribute = "data-corvane-drag-region";

}  // namespace bridge
