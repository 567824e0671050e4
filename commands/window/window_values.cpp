/*
 * Turns the JSON arguments of window commands into webhost values, and a monitor into its JSON
 * answer. The readers hand a decoding failure back unchanged and stop at the first one. Only the
 * cursor reader replaces an unknown name with a default.
 */
#include "commands/window/window_values.h"

#include <algorithm>
#include <string>

#include "base/ascii.h"
#include "bridge/args.h"
#include "commands/values/geometry.h"
#include "webhost/json_decode.h"
#include "webhost/window_settings_reader.h"

namespace commands {

namespace {

constexpr std::string_view kExpectAttention = "an object with `type`";
constexpr std::string_view kExpectProgress = "an object with `status` and `progress`";
constexpr std::uint64_t kFullProgress = 100;

}  // namespace

base::Result<webhost::CursorIcon> read_cursor_icon(const base::Json& value) {
  auto text = webhost::decode_string(value);
  if (!text) return text.error();
  const auto& names = webhost::kCursorIconNames;
  // Only the input is lower-cased, so a table entry containing a capital could never match.
  const auto found = std::find(names.begin(), names.end(), base::ascii::lowercase(*text));
  if (found == names.end()) return webhost::CursorIcon::Default;
  // The position in the table becomes the enumerator's value: a match at index 2 gives the
  // enumerator numbered 2. The table and the enum must therefore keep the same order.
  return static_cast<webhost::CursorIcon>(found - names.begin());
}

base::Result<webhost::ResizeDirection> read_resize_direction(const base::Json& value) {
  return webhost::decode_name<webhost::ResizeDirection>(value, webhost::kResizeDirectionNames);
}

base::Result<webhost::AttentionType> read_attention_request(const base::Json& value) {
  // Null is no object either and fails here, so a caller that accepts null must handle it first.
  if (!value.is_object()) return webhost::invalid_type(value, kExpectAttention);
  auto type = value.find("type");
  if (type == value.end()) return webhost::missing_field("type");
  return webhost::decode_name<webhost::AttentionType>(*type, webhost::kAttentionTypeNames);
}

base::Result<webhost::ProgressState> read_progress_state(const base::Json& value) {
  if (!value.is_object()) return webhost::invalid_type(value, kExpectProgress);
  webhost::ProgressState state;
  // A missing or null member leaves the state's initial value in place.
  if (auto status = value.find("status"); status != value.end() && !status->is_null()) {
    auto read =
        webhost::decode_name<webhost::ProgressStatus>(*status, webhost::kProgressStatusNames);
    if (!read) return read.error();
    state.status = *read;
  }
  if (auto progress = value.find("progress"); progress != value.end() && !progress->is_null()) {
    auto read = bridge::ArgReader<std::uint64_t>::read(*progress);
    if (!read) return read.error();
    // Capped after reading: 250 becomes 100, while 40 stays 40.
    state.progress = std::min(*read, kFullProgress);
  }
  return state;
}

base::Json monitor_json(const webhost::Monitor& monitor) {
  base::Json record = base::Json::object();
  // A monitor without a name still gets the key, with null as its value.
  record["name"] = monitor.name ? base::Json(*monitor.name) : base::Json();
  record["size"] = size_json(monitor.size);
  record["position"] = position_json(monitor.position);
  record["workArea"] = {{"position", position_json(monitor.work_area_position)},
                        {"size", size_json(monitor.work_area_size)}};
  record["scaleFactor"] = monitor.scale_factor;
  return record;
}

}  // namespace commands
