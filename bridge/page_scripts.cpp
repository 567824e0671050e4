/*
 * Turns script templates embedded in the program as bytes into the text a page runs. Some are
 * copied out unchanged; others go through `render`, which fills named fields from the platform
 * profile, the settings, the labels or the invoke key. `page_script_list` then joins rendered
 * parts with the scripts its caller supplies, and the position in the vector is the installation
 * order. Apart from one constant JSON object, no state is kept between calls.
 */
#include "bridge/page_scripts.h"

#include <span>

#include "bridge/script_template.h"
#include "velmora_bridge_embedded.h"

namespace bridge {

namespace {

// The pattern object; "brownfield" is the only pattern the bridge has.
const base::Json& pattern_value() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const base::Json value = {{"pattern", "brownfield"}};
  return value;
}

std::string text_of(std::span<const unsigned char> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string render(std::span<const unsigned char> script, const TemplateFields& fields) {
  return fill_template(text_of(script), fields);
}

}  // namespace

std::string render_invoke_script(const webhost::PlatformProfile& profile,
                                 std::string_view invoke_key) {
  // Systems whose web view answers messages with replies get the direct path for small calls;
  // otherwise the script is the same everywhere, and only the key differs per run.
  const std::string direct_call =
      profile.replied_messages ? text_of(scripts::direct_call_js) : std::string("null");
  // The key goes in as a value, the two functions as raw script source. Without a direct path the
  // field is filled with the word null.
  return render(scripts::invoke_js,
                {.values = {{"invoke_key", std::string(invoke_key)}},
                 .raw = {{"process_ipc_message_fn", text_of(scripts::process_ipc_message_js)},
                         {"direct_call_fn", direct_call}}});
}

std::string bootstrap_script() {
  return text_of(scripts::bootstrap_js);
}

std::string metadata_script(std::string_view window_label, std::string_view webview_label) {
  // The labels are turned into JSON text before they go in raw, so a quote or backslash in a label
  // is escaped and cannot end its string early.
  return render(scripts::metadata_js,
                {.raw = {{"window_label", base::json_text(std::string(window_label))},
                         {"webview_label", base::json_text(std::string(webview_label))}}});
}

std::string pattern_script() {
  return render(scripts::pattern_js, {.values = {{"pattern", pattern_value()}}});
}

std::string ipc_dispatcher_script() {
  return text_of(scripts::ipc_dispatcher_js);
}

std::string core_script(const webhost::PlatformProfile& profile, bool https) {
  // The origin is passed as the text before and the text after a scheme name, because the name
  // itself is not known here.
  const webhost::CustomSchemeOriginForm origin =
      webhost::custom_scheme_origin_form(profile.custom_scheme_form, https);
  return render(scripts::core_js, {.values = {{"scheme_before_name", origin.before_name},
                                              {"scheme_after_name", origin.after_name}}});
}

std::string event_initialization_script() {
  return text_of(scripts::event_init_js);
}

std::string init_wrapper_script(const ScriptSettings& settings) {
  const std::string_view freeze = settings.freeze_prototype ? kFreezePrototypeStatement : "";
  return render(scripts::init_wrapper_js,
                {.raw = {{"freeze_prototype", std::string(freeze)},
                         {"pattern_script", pattern_script()},
                         {"ipc_script", ipc_dispatcher_script()},
                         {"core_script", core_script(settings.profile, settings.https)},
                         {"event_initialization_script", event_initialization_script()}}});
}

std::vector<std::string> global_api_bundles() {
  return {text_of(scripts::corvane_core_js), text_of(scripts::corvane_shell_js)};
}

std::string path_constants_script(const webhost::PlatformProfile& profile) {
  return render(scripts::path_constants_js,
                {.values = {{"sep", std::string(profile.path_separator)},
                            {"delimiter", std::string(profile.path_delimiter)}}});
}

std::string event_plugin_script() {
  return text_of(scripts::event_plugin_js);
}

std::string drag_region_script(const webhost::PlatformProfile&) {
  // Drag regions behave alike on every supported system.
  return text_of(scripts::drag_region_js);
}

std::vector<webhost::PageScript> page_script_list(
    const ScriptSettings& settings, std::string_view rendered_invoke_script,
    std::string_view window_label, std::string_view webview_label,
    const std::vector<webhost::PageScript>& plugin_scripts,
    const std::vector<std::string>& global_api_bundles,
    const std::vector<webhost::PageScript>& webview_own_scripts) {
  // `settings.invoke_key` is not read here: the key arrives inside `rendered_invoke_script`, so
  // the caller must have rendered that with the key of the current run.
  std::vector<webhost::PageScript> list = {
      {bootstrap_script(), true},
      {std::string(rendered_invoke_script), true},
      {metadata_script(window_label, webview_label), true},
      {init_wrapper_script(settings), true},
  };
  list.insert(list.end(), plugin_scripts.begin(), plugin_scripts.end());
  // Here the name means the parameter, not the function `global_api_bundles()`; an empty vector
  // installs no bundles.
  for (const std::string& bundle : global_api_bundles) list.push_back({bundle, true});
  list.insert(list.end(), webview_own_scripts.begin(), webview_own_scripts.end());
  return list;
}

}  // namespace bridge
