/*
 * Fills page script templates and writes host values as script text. fill_template first turns the
 * given fields into a list of full placeholder strings with their replacements, then walks the
 * template once, asking match_at at each "__" whether one of them starts there. JSON values reach
 * the page as a JSON.parse call on a quoted literal, bytes as base64 that the page decodes. The
 * functions share no state.
 */
#include "bridge/script_template.h"

#include "base/base64.h"

namespace bridge {

namespace {

constexpr std::string_view kValuePrefix = "__TEMPLATE_";
constexpr std::string_view kRawPrefix = "__RAW_";
constexpr std::string_view kSuffix = "__";

struct Substitution {
  std::string placeholder;
  std::string replacement;
};

std::vector<Substitution> substitutions(const TemplateFields& fields) {
  std::vector<Substitution> list;
  for (const auto& [name, value] : fields.values) {
    list.push_back({std::string(kValuePrefix) + name + std::string(kSuffix),
                    json_parse_expression(base::json_text(value))});
  }
  for (const auto& [name, text] : fields.raw) {
    list.push_back({std::string(kRawPrefix) + name + std::string(kSuffix), text});
  }
  return list;
}

// The substitution whose placeholder starts at `position`, if any.
const Substitution* match_at(std::string_view text, size_t position,
                             const std::vector<Substitution>& list) {
  for (const auto& substitution : list) {
    if (text.substr(position).starts_with(substitution.placeholder)) return &substitution;
  }
  return nullptr;
}

}  // namespace

std::string fill_template(std::string_view text, const TemplateFields& fields) {
  const std::vector<Substitution> list = substitutions(fields);
  std::string filled;
  filled.reserve(text.size());
  size_t position = 0;
  while (position < text.size()) {
    // Every placeholder starts with "__"; copy everything up to the next one in one piece.
    const size_t next = text.find(kSuffix, position);
    if (next == std::string_view::npos) break;
    filled.append(text.substr(position, next - position));
    if (const Substitution* found = match_at(text, next, list)) {
      filled.append(found->replacement);
      position = next + found->placeholder.size();
    } else {
      // This "__" starts no known placeholder. Just one underscore is passed over, since a
      // placeholder may begin at the second: in "___RAW_a__" the match at 0 fails and the one at 1
      // finds "__RAW_a__".
      filled.push_back(text[next]);
      position = next + 1;
    }
  }
  if (position < text.size()) filled.append(text.substr(position));
  return filled;
}

std::string json_parse_expression(std::string_view json_text) {
  std::string expression = "JSON.parse('";
  expression.reserve(json_text.size() + 16);
  for (const char c : json_text) {
    // The script engine strips one level of escapes from the literal before JSON.parse reads it,
    // so a JSON \n (two characters) goes out as \\n and arrives as \n again.
    if (c == '\\' || c == '\'') expression.push_back('\\');
    expression.push_back(c);
  }
  return expression.append("')");
}

std::string array_buffer_expression(std::span<const uint8_t> bytes) {
  // Engines without Uint8Array.fromBase64 decode through atob, one character a byte.
  std::string expression =
      "((text) => (typeof Uint8Array.fromBase64 === 'function' ? Uint8Array.fromBase64(text) : "
      "Uint8Array.from(atob(text), (c) => c.charCodeAt(0))).buffer)('";
  // The base64 alphabet has neither apostrophe nor backslash, so the text needs no escaping inside
  // the quotes.
  base::append_base64(bytes, expression);
  return expression.append("')");
}

std::string joined_scripts(std::vector<std::string> scripts) {
  if (scripts.size() == 1) return std::move(scripts.front());
  std::string joined;
  for (const auto& script : scripts) {
    // The line break before the closing brace ends a line comment the script may end with.
    joined.append("try {\n").append(script).append("\n} catch (_) {}\n");
  }
  return joined;
}

std::string bytes_json_array(std::span<const uint8_t> bytes) {
  std::string text = "[";
  // A byte takes at most three digits and a comma, as in "255,", and the brackets two more, so the
  // text never outgrows this.
  text.reserve(bytes.size() * 4 + 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(bytes[i]);
  }
  text += ']';
  return text;
}

}  // namespace bridge
