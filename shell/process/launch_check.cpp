/*
 * Screens a launch request before it is started, stopping at the first refusal. Arguments are
 * checked first, then each environment change, then the working directory. Only variables the
 * request sets are judged, not those the host passes on.
 */
#include "shell/process/launch_check.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "shell/shell_errors.h"

namespace shell::process {

namespace {

struct CodeLoadingVariable {
  std::string_view name;
  bool prefix;  // every name that begins with `name`
  const char* why;
};

// The variables that make a program (or the interpreter it is) load or run code they name.
constexpr CodeLoadingVariable kCodeLoadingVariables[] = {
    {"LD_", true, "the dynamic loader: LD_PRELOAD, LD_LIBRARY_PATH, LD_AUDIT and the rest"},
    {"GCONV_PATH", false, "character set converters the C library loads as code"},
    {"BASH_ENV", false, "a script bash runs before running a script"},
    {"PERL5OPT", false, "options (-M modules) perl takes before its own"},
    {"PERL5LIB", false, "where perl looks for modules first"},
    {"PYTHONPATH", false, "where python looks for modules first"},
    {"PYTHONHOME", false, "python's own library folder"},
    {"RUBYOPT", false, "options (-r libraries) ruby takes before its own"},
    {"RUBYLIB", false, "where ruby looks for libraries first"},
    {"NODE_OPTIONS", false, "options (--require) node takes before its own"},
    {"JAVA_TOOL_OPTIONS", false, "options (-javaagent) every Java virtual machine takes"},
};

// The lambda takes unsigned char because toupper is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

bool has_nul(std::string_view text) {
  return text.find('\0') != std::string_view::npos;
}

// The name is checked for NUL first, so the later messages that quote it carry it whole.
base::Status check_variable(const std::string& name, const std::string& value) {
  if (has_nul(name)) return nul_character("an environment variable name");
  // The system reads the name up to the first '='; that is the name judged.
  if (is_code_loading_variable(std::string_view(name).substr(0, name.find('=')))) {
    return code_loading_variable(name);
  }
  if (has_nul(value)) return nul_character("the value of environment variable " + name);
  return {};
}

}  // namespace

bool is_code_loading_variable(std::string_view name) {
  const std::string key = upper(name);
  return std::any_of(std::begin(kCodeLoadingVariables), std::end(kCodeLoadingVariables),
                     [&](const CodeLoadingVariable& entry) {
                       // The table is in upper case, so only the key needs converting:
                       // "ld_preload" becomes "LD_PRELOAD" and matches the prefix "LD_", while
                       // "PERL5LIBS" passes because "PERL5LIB" must match in full.
                       return entry.prefix ? key.starts_with(entry.name) : key == entry.name;
                     });
}

base::Status check_page_launch(const LaunchSpec& spec) {
  for (std::size_t i = 0; i < spec.args.size(); ++i) {
    // The number reported counts from 0 and leaves out the executable, so the first argument is
    // "argument 0".
    if (has_nul(spec.args[i])) return nul_character("argument " + std::to_string(i));
  }
  for (const auto& [name, value] : spec.env.set) {
    if (auto checked = check_variable(name, value); !checked) return checked;
  }
  if (spec.cwd && has_nul(*spec.cwd)) return nul_character("the working directory");
  return {};
}

}  // namespace shell::process
