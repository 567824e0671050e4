/*
 * Compiles URL patterns into one regular expression per URL component and matches URLs against
 * them. A pattern string or dictionary becomes a UrlPatternInit, which process_init() prepares,
 * with_wildcards() completes and UrlPattern::compile() turns into components. For matching, a URL
 * or dictionary is reduced to an array of component texts in the same index order, and each text
 * is run against the component at its index. The pattern matches only if every component does.
 */
#include "base/url_pattern.h"

#include <algorithm>
#include <utility>

#include "base/percent_encode.h"
#include "base/url_pattern_init.h"
#include "base/url_pattern_parser.h"
#include "base/url_pattern_regex.h"

namespace base {

namespace {

struct FailureText {
  UrlPatternFailure reason;
  std::string_view text;
};

// Looked up by reason, so the order of the rows does not matter. A reason without a row gets the
// bare message of url_pattern_failure().
constexpr FailureText kFailureTexts[] = {
    {UrlPatternFailure::kTrailingBackslash, "a backslash ends the pattern"},
    {UrlPatternFailure::kMissingName, "\":\" is not followed by a group name"},
    {UrlPatternFailure::kInvalidRegexpGroup,
     "a regular expression group is empty, unclosed, capturing or not ASCII"},
    {UrlPatternFailure::kUnexpectedToken, "a \"{\" group is not closed where it should be"},
    {UrlPatternFailure::kDuplicateName, "two groups have the same name"},
    {UrlPatternFailure::kInvalidRegexp, "a regular expression does not compile"},
    {UrlPatternFailure::kInvalidProtocol, "the protocol is not valid"},
    {UrlPatternFailure::kInvalidHostname, "the hostname is not valid"},
    {UrlPatternFailure::kInvalidIpv6Hostname, "the IPv6 hostname is not valid"},
    {UrlPatternFailure::kInvalidPort, "the port is not valid"},
    {UrlPatternFailure::kInvalidPathname, "the pathname is not valid"},
    {UrlPatternFailure::kInvalidBaseUrl, "the base URL is not valid"},
    {UrlPatternFailure::kRelativeWithoutBase, "a pattern without a protocol needs a base URL"},
    {UrlPatternFailure::kBaseUrlWithDictionary,
     "a base URL goes with a URL string, not with a dictionary"},
};

constexpr std::string_view kSpecialSchemes[] = {"ftp", "file", "http", "https", "ws", "wss"};

using url_pattern::Component;
using url_pattern::EncodingCallback;
using url_pattern::PatternOptions;

// Parts, regular expression and pattern string of one component.
Result<Component> compile_component(std::string_view input, EncodingCallback encode,
                                    const PatternOptions& options) {
  Result<std::vector<url_pattern::Part>> parts =
      url_pattern::parse_pattern_string(input, options, encode);
  if (!parts) return parts.error();
  // The regular expression and the pattern string are both generated from the same parts, so the
  // stored pattern is a normalised form and may differ from the text given.
  url_pattern::RegexSource source = url_pattern::generate_regex_source(*parts, options);
  Result<std::shared_ptr<const url_pattern::Regex>> regex =
      url_pattern::Regex::compile(source.source, options.ignore_case);
  if (!regex) return regex.error();
  Component component;
  component.pattern = url_pattern::generate_pattern_string(*parts, options);
  component.regex = std::move(regex).value();
  // Moved out only after source.source has been compiled. The names keep the order of the groups,
  // which component_result() relies on.
  component.group_names = std::move(source.group_names);
  component.has_regexp_groups = std::any_of(
      parts->begin(), parts->end(),
      [](const url_pattern::Part& part) { return part.type == url_pattern::PartType::kRegexp; });
  return component;
}

// Asks the compiled expression instead of comparing text, so a protocol pattern that accepts at
// least one special scheme counts: "http{s}?" and "*" do, a plain "data" does not.
bool matches_special_scheme(const Component& protocol) {
  return std::any_of(std::begin(kSpecialSchemes), std::end(kSpecialSchemes),
                     [&](std::string_view scheme) { return protocol.regex->test(scheme); });
}

// One-argument form of canonicalize_port(), for use as an EncodingCallback beside the other
// canonicalisers in compile().
Result<std::string> canonicalize_port_alone(std::string_view value) {
  return url_pattern::canonicalize_port(value);
}

// Members the dictionary leaves unset match anything; a special scheme's default port is
// written as no port.
UrlPatternInit with_wildcards(UrlPatternInit init) {
  // Has to run before the port rule below, which dereferences protocol and port. compile() also
  // relies on all eight being set.
  for (std::optional<std::string>* member :
       {&init.protocol, &init.username, &init.password, &init.hostname, &init.port, &init.pathname,
        &init.search, &init.hash}) {
    if (!*member) *member = "*";
  }
  // Url::port() is empty for a default port, so a pattern with "https" and "443" has to ask for an
  // empty port to match. This works for a literal scheme only: "http{s}?" has no default port, and
  // its port stays as written.
  std::optional<uint16_t> port = default_port(*init.protocol);
  if (is_special_scheme(*init.protocol) && port && *init.port == std::to_string(*port)) {
    init.port = "";
  }
  return init;
}

// The component texts of a parsed URL, as a pattern's components see them.
std::array<std::string, 8> url_components(const Url& url) {
  return {url.scheme(), url.username(), url.password(),           url.hostname(),
          url.port(),   url.pathname(), url.query().value_or(""), url.fragment().value_or("")};
}

// Same order as url_components(). A member that is not set is matched as empty text, unlike in a
// pattern, where it becomes a wildcard.
std::array<std::string, 8> init_components(const UrlPatternInit& init) {
  return {init.protocol.value_or(""), init.username.value_or(""), init.password.value_or(""),
          init.hostname.value_or(""), init.port.value_or(""),     init.pathname.value_or(""),
          init.search.value_or(""),   init.hash.value_or("")};
}

UrlPatternComponentResult component_result(const Component& component, const std::string& input,
                                           const url_pattern::Regex::Captures& captures) {
  UrlPatternComponentResult result{input, {}};
  // Names and captures are paired by position, and the loop stops at the shorter of the two lists.
  for (size_t index = 0; index < component.group_names.size() && index < captures.size(); ++index) {
    result.groups[component.group_names[index]] = captures[index];
  }
  return result;
}

}  // namespace

namespace url_pattern {

// Compiles the protocol on its own, so the question can be answered before the rest of a pattern
// is known. A protocol that does not compile is an error, not a "false".
Result<bool> protocol_pattern_matches_special_scheme(std::string_view protocol_pattern) {
  Result<Component> protocol =
      compile_component(protocol_pattern, canonicalize_protocol, kDefaultOptions);
  if (!protocol) return protocol.error();
  return matches_special_scheme(*protocol);
}

}  // namespace url_pattern

Error url_pattern_failure(UrlPatternFailure reason) {
  for (const FailureText& entry : kFailureTexts) {
    if (entry.reason == reason) return fail("invalid URL pattern: " + std::string(entry.text));
  }
  return fail("invalid URL pattern");
}

Result<UrlPattern> UrlPattern::parse(std::string_view pattern,
                                     std::optional<std::string_view> base_url,
                                     UrlPatternOptions options) {
  Result<UrlPatternInit> init =
      url_pattern::parse_constructor_string(replace_invalid_utf8(pattern));
  if (!init) return init.error();
  // Without a base there is nothing to take a protocol from. The test must come before
  // with_wildcards(), which would fill the gap with "*".
  if (!base_url && !init->protocol) {
    return url_pattern_failure(UrlPatternFailure::kRelativeWithoutBase);
  }
  // The base travels in the same member that a dictionary uses, so both forms of pattern go
  // through process_init() alike.
  if (base_url) init->base_url = replace_invalid_utf8(*base_url);
  Result<UrlPatternInit> processed =
      url_pattern::process_init(*init, url_pattern::InitType::kPattern);
  if (!processed) return processed.error();
  return compile(with_wildcards(std::move(processed).value()), options);
}

Result<UrlPattern> UrlPattern::parse(const UrlPatternInit& init, UrlPatternOptions options) {
  UrlPatternInit clean;
  for (auto member :
       {&UrlPatternInit::protocol, &UrlPatternInit::username, &UrlPatternInit::password,
        &UrlPatternInit::hostname, &UrlPatternInit::port, &UrlPatternInit::pathname,
        &UrlPatternInit::search, &UrlPatternInit::hash, &UrlPatternInit::base_url}) {
    // Members that are not set stay unset in the copy, so that process_init() and with_wildcards()
    // can still tell them from empty ones.
    if (init.*member) clean.*member = replace_invalid_utf8(*(init.*member));
  }
  Result<UrlPatternInit> processed =
      url_pattern::process_init(clean, url_pattern::InitType::kPattern);
  if (!processed) return processed.error();
  return compile(with_wildcards(std::move(processed).value()), options);
}

Result<UrlPattern> UrlPattern::create(const UrlPatternInput& input,
                                      std::optional<std::string_view> base_url,
                                      UrlPatternOptions options) {
  if (const std::string* text = std::get_if<std::string>(&input)) {
    return parse(*text, base_url, options);
  }
  // A dictionary carries its base in its own base_url member, so a separate one is refused.
  if (base_url) return url_pattern_failure(UrlPatternFailure::kBaseUrlWithDictionary);
  return parse(std::get<UrlPatternInit>(input), options);
}

// Expects all members except base_url to be set, as with_wildcards() leaves them; they are
// dereferenced without a test. The first component that fails ends the compilation with its error.
Result<UrlPattern> UrlPattern::compile(const UrlPatternInit& init, UrlPatternOptions options) {
  using namespace url_pattern;
  struct Step {
    ComponentIndex index;
    // Refers into `init`, which outlives the steps; no text is copied.
    const std::string& input;
    EncodingCallback encode;
    PatternOptions options;
  };
  const bool ipv6 = is_ipv6_hostname_pattern(*init.hostname);
  // These components are compiled without the caller's ignore_case, which reaches only pathname,
  // search and hash. The protocol has to be among them, because the pathname's rules depend on its
  // compiled expression.
  const Step early[] = {
      {kProtocol, *init.protocol, canonicalize_protocol, kDefaultOptions},
      {kUsername, *init.username, canonicalize_username, kDefaultOptions},
      {kPassword, *init.password, canonicalize_password, kDefaultOptions},
      {kHostname, *init.hostname, ipv6 ? canonicalize_ipv6_hostname : canonicalize_hostname,
       kHostnameOptions},
      {kPort, *init.port, canonicalize_port_alone, kDefaultOptions},
  };
  UrlPattern pattern;
  for (const Step& step : early) {
    Result<Component> component = compile_component(step.input, step.encode, step.options);
    if (!component) return component.error();
    pattern.components_[step.index] = std::move(component).value();
  }
  // Pathnames of special schemes have segments; other pathnames are opaque text.
  const bool special = matches_special_scheme(pattern.components_[kProtocol]);
  PatternOptions pathname_options = special ? kPathnameOptions : kDefaultOptions;
  PatternOptions other_options = kDefaultOptions;
  // Set on local copies, leaving the shared option constants unchanged.
  pathname_options.ignore_case = other_options.ignore_case = options.ignore_case;
  const Step late[] = {
      {kPathname, *init.pathname, special ? canonicalize_pathname : canonicalize_opaque_pathname,
       pathname_options},
      {kSearch, *init.search, canonicalize_search, other_options},
      {kHash, *init.hash, canonicalize_hash, other_options},
  };
  for (const Step& step : late) {
    Result<Component> component = compile_component(step.input, step.encode, step.options);
    if (!component) return component.error();
    pattern.components_[step.index] = std::move(component).value();
  }
  return pattern;
}

bool UrlPattern::has_regexp_groups() const {
  return std::any_of(components_.begin(), components_.end(),
                     [](const Component& component) { return component.has_regexp_groups; });
}

MatchOutcome UrlPattern::check_inputs(const Inputs& inputs) const {
  MatchOutcome outcome = MatchOutcome::kMatch;
  for (size_t index = 0; index < kComponentCount; ++index) {
    const MatchOutcome component = components_[index].regex->check(inputs[index]);
    if (component == MatchOutcome::kNoMatch) return component;
    // An undecided component does not end the loop, because a later one may still rule the match
    // out: an undecided pathname with a hash that does not match gives kNoMatch.
    if (component == MatchOutcome::kUndecided) outcome = component;
  }
  return outcome;
}

std::optional<UrlPatternResult> UrlPattern::exec_inputs(const Inputs& inputs) const {
  std::array<UrlPatternComponentResult, kComponentCount> results;
  for (size_t index = 0; index < kComponentCount; ++index) {
    std::optional<url_pattern::Regex::Captures> captures =
        components_[index].regex->exec(inputs[index]);
    // One component without a match discards the results gathered so far, so callers never see a
    // partial result.
    if (!captures) return std::nullopt;
    results[index] = component_result(components_[index], inputs[index], *captures);
  }
  UrlPatternResult result;
  result.protocol = std::move(results[kProtocol]);
  result.username = std::move(results[kUsername]);
  result.password = std::move(results[kPassword]);
  result.hostname = std::move(results[kHostname]);
  result.port = std::move(results[kPort]);
  result.pathname = std::move(results[kPathname]);
  result.search = std::move(results[kSearch]);
  result.hash = std::move(results[kHash]);
  return result;
}

bool UrlPattern::test(const Url& url) const {
  // An undecided match counts as false here; callers that need to tell it from a mismatch use
  // check().
  return check(url) == MatchOutcome::kMatch;
}

MatchOutcome UrlPattern::check(const Url& url) const {
  return check_inputs(url_components(url));
}

bool UrlPattern::test(std::string_view input, std::optional<std::string_view> base_url) const {
  Result<Url> url = base_url ? parse_url(input, *base_url) : parse_url(input);
  // Input or a base that does not parse is reported as no match, not as an error.
  return url && test(*url);
}

std::optional<UrlPatternResult> UrlPattern::exec(std::string_view input,
                                                 std::optional<std::string_view> base_url) const {
  // value() holds here because match() returns an error only for a dictionary combined with a base
  // URL, and this input is a string.
  return match(UrlPatternInput(std::string(input)), base_url).value();
}

std::optional<UrlPatternResult> UrlPattern::exec(const UrlPatternInit& input) const {
  // No base URL is passed along with the dictionary, so match() has no error to return.
  return match(UrlPatternInput(input)).value();
}

Result<std::optional<UrlPatternResult>> UrlPattern::match(
    const UrlPatternInput& input, std::optional<std::string_view> base_url) const {
  // Stays empty when the input cannot be turned into component texts. That is an ordinary "no
  // match"; the error is kept for a wrong combination of arguments.
  std::optional<Inputs> inputs;
  if (const UrlPatternInit* init = std::get_if<UrlPatternInit>(&input)) {
    if (base_url) return url_pattern_failure(UrlPatternFailure::kBaseUrlWithDictionary);
    Result<UrlPatternInit> processed =
        url_pattern::process_init(*init, url_pattern::InitType::kUrl);
    if (processed) inputs = init_components(*processed);
  } else {
    const std::string& text = std::get<std::string>(input);
    Result<Url> url = base_url ? parse_url(text, *base_url) : parse_url(text);
    if (url) inputs = url_components(*url);
  }
  if (!inputs) return std::optional<UrlPatternResult>();
  std::optional<UrlPatternResult> result = exec_inputs(*inputs);
  if (!result) return result;
  // Records the input as the caller gave it, not the canonical texts that were matched, followed
  // by the base URL if there was one.
  result->inputs.push_back(input);
  if (base_url) result->inputs.push_back(std::string(*base_url));
  return result;
}

}  // namespace base
