/*
 * Builds the title and body of an About dialog from optional fields, and strips the mnemonic marks
 * from menu labels. The body grows line by line, with unset fields leaving no trace.
 */
#include "webhost/menu_model.h"

namespace webhost {

namespace {

void add_line(std::string& text, std::string_view prefix, const std::optional<std::string>& value) {
  if (value) text += std::string(prefix) + *value + "\n";
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

std::optional<std::string> website_line(const AboutMetadata& about) {
  if (about.website_label && about.website) return *about.website_label + " " + *about.website;
  if (about.website_label) return about.website_label;
  return about.website;
}

}  // namespace

std::string about_title(const AboutMetadata& about) {
  return "About " + about.name.value_or("");
}

std::string about_text(const AboutMetadata& about) {
  std::string text;
  add_line(text, "Name: ", about.name);
  add_line(text, "Version: ", about.version);
  // The joined text is always a set value, so an author list that is set but empty still gives an
  // "Authors: " line.
  if (about.authors) add_line(text, "Authors: ", joined(*about.authors, ", "));
  add_line(text, "License: ", about.license);
  add_line(text, "Website: ", website_line(about));
  if (about.comments) text += "\n" + *about.comments + "\n";
  if (about.copyright) text += "\n" + *about.copyright + "\n";
  return text;
}

std::string plain_text(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      out += '&';
      // Skips the second "&" of a pair so that it does not start a new mark: "A&&&B" gives "A&B".
      // A single "&" at the end is dropped.
      ++i;
    }
  }
  return out;
}

}  // namespace webhost
