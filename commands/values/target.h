#pragma once
// The window or web view a command acts on, chosen by its optional `label` argument:
// absent, null or "" is the caller's own (the window holding the calling web view, or the
// calling web view itself); any other text must equal a label exactly, else the command fails
// with kWindowNotFound or kWebviewNotFound. A `label` that is neither a string nor null is an
// argument error, read by the label row of the command's argument record.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "commands/command.h"

namespace commands {

inline constexpr std::string_view kWindowNotFound = "window not found";
inline constexpr std::string_view kWebviewNotFound = "webview not found";

// The label the target rule picks: `label` when it is a non-empty text, else the caller's.
std::string target_window_label(const Call& call, const std::optional<std::string>& label);
std::string target_webview_label(const Call& call, const std::optional<std::string>& label);

// The arguments of a command on one window or web view: {label?}.
struct LabelArgs {
  std::optional<std::string> label;
};
inline constexpr std::array kLabelArgs = {arg<&LabelArgs::label>("label")};

// {label?, value}, the value read by `Reader`; a Value of std::optional<T> also takes null.
template <class Value>
struct ValueArgs {
  std::optional<std::string> label;
  Value value{};
};
template <class Value, auto Reader>
inline constexpr std::array kValueArgs = {
    arg<&ValueArgs<Value>::label>("label"),
    arg<&ValueArgs<Value>::value, Reader>("value"),
};

base::Result<webhost::Window*> target_window(const Call& call,
                                             const std::optional<std::string>& label);
base::Result<webhost::Webview*> target_webview(const Call& call,
                                               const std::optional<std::string>& label);

}  // namespace commands
