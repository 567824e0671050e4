/*
 * Handles paths as text alone, in Windows or POSIX style, without asking the file system. Most
 * methods rest on components(), which splits a path into parts that view the input, each with the
 * offset where it ends; the input must therefore outlive them unchanged. normal_form() passes the
 * parts to Builder, which folds "..", and normalize, join and resolve then shorten a verbatim
 * prefix where they can.
 */
#include "commands/path/lexical_path.h"

#include <algorithm>

#include "commands/path/windows_prefix.h"

namespace commands::path {

namespace {

using Kind = Component::Kind;
using webhost::PathStyle;

constexpr std::string_view kUp = "_up_";
constexpr std::string_view kRoot = "_root_";

// A path built one component at a time, remembering where each name began so that ".." can
// take it away again.
class Builder {
 public:
  // bare_drive is true for any plain drive prefix, even when a root follows; rooted_ tells "C:x"
  // from "C:\x".
  Builder(const LexicalPath& rules, std::string_view prefix, bool bare_drive)
      : rules_(rules), text_(prefix), bare_drive_(bare_drive) {}

  // Writes the separator even when the root is only implied by the prefix and has no character in
  // the input.
  void root() {
    text_.resize(prefix_length_);
    text_ += rules_.separator();
    names_.clear();
    rooted_ = true;
  }

  void name(std::string_view name, bool parent = false) {
    // The start is taken before any separator is added, so parent() removes both: in "a/b" the
    // name "b" starts at 1, and cutting there leaves "a".
    names_.push_back({text_.size(), parent});
    // A name such as "C:x" that ".." left first in a relative path would read back as a
    // drive; ".\" in front keeps it a name, so the normal form names the same file.
    if (text_.empty() && rules_.reads_as_prefix(name)) {
      text_ += '.';
      text_ += rules_.separator();
    }
    // The new name is already in names_, so a size of 1 means it is the first. A separator here
    // would turn "C:x", relative to the drive's current directory, into "C:\x".
    const bool after_bare_drive = bare_drive_ && names_.size() == 1 && !rooted_;
    if (!text_.empty() && !rules_.is_separator(text_.back()) && !after_bare_drive) {
      text_ += rules_.separator();
    }
    text_.append(name);
  }

  // ".." takes away the last name; at a root it does nothing, and in a relative path with no
  // name left it stays, so that it still names the same place.
  void parent() {
    // A kept ".." is never taken away by the next one: "a/../../b" drops "a", keeps the second
    // ".." and ends as "../b".
    if (!names_.empty() && !names_.back().parent) {
      text_.resize(names_.back().start);
      names_.pop_back();
    } else if (!rooted_) {
      name("..", true);
    }
  }

  std::string take() { return std::move(text_); }

 private:
  struct Name {
    std::size_t start;
    bool parent;
  };
  const LexicalPath& rules_;
  std::string text_;
  bool bare_drive_;
  bool rooted_ = false;
  // Initialized from text_ while that holds just the prefix, so it must stay declared after text_.
  std::size_t prefix_length_ = text_.size();
  std::vector<Name> names_;
};

// True for "C:\x" as well as "C:"; callers must check for themselves what follows the drive.
bool is_bare_drive(const std::vector<Component>& components) {
  return !components.empty() && components[0].kind == Kind::Prefix &&
         components[0].prefix == PrefixKind::Disk;
}

}  // namespace

bool LexicalPath::is_separator(char c) const {
  return c == '/' || (style_ == PathStyle::Windows && c == '\\');
}

bool LexicalPath::reads_as_prefix(std::string_view name) const {
  return style_ == PathStyle::Windows && parse_windows_prefix(name).has_value();
}

bool LexicalPath::ends_with_separator(std::string_view path) const {
  return !path.empty() && is_separator(path.back());
}

std::vector<Component> LexicalPath::components(std::string_view path) const {
  std::vector<Component> out;
  std::optional<ParsedPrefix> prefix;
  if (style_ == PathStyle::Windows) prefix = parse_windows_prefix(path);
  const bool verbatim = prefix && is_verbatim(prefix->kind);
  // In a verbatim path "/" is an ordinary character, so only "\" splits it.
  const auto separates = [&](char c) { return verbatim ? c == '\\' : is_separator(c); };

  std::size_t pos = 0;
  if (prefix) {
    pos = prefix->length;
    out.push_back({Kind::Prefix, path.substr(0, pos), pos, prefix->kind});
  }
  const bool physical_root = pos < path.size() && separates(path[pos]);
  // Any prefix but a plain drive is rooted by itself; without a separator after it, the root gets
  // a part with empty text.
  const bool implied_root = prefix && prefix->kind != PrefixKind::Disk;
  if (physical_root) {
    out.push_back({Kind::Root, path.substr(pos, 1), pos + 1});
    ++pos;
  } else if (implied_root) {
    out.push_back({Kind::Root, {}, pos});
  }
  const bool rooted = physical_root || implied_root;
  // A leading "." is kept as a part only in a path without a root, and only when it is a whole
  // name: "./a" has one, ".profile" does not.
  if (!rooted && path.substr(pos).starts_with('.') &&
      (path.size() == pos + 1 || separates(path[pos + 1]))) {
    out.push_back({Kind::CurDir, path.substr(pos, 1), pos + 1});
    ++pos;
  }
  // Empty pieces are skipped, so "a//b/" yields "a" ending at 1 and "b" ending at 4. After the
  // last piece pos may lie one past the end, which stops the loop.
  while (pos < path.size()) {
    std::size_t end = pos;
    while (end < path.size() && !separates(path[end])) ++end;
    const std::string_view piece = path.substr(pos, end - pos);
    if (piece == "..") {
      out.push_back({Kind::ParentDir, piece, end});
    } else if (piece == ".") {
      if (verbatim) out.push_back({Kind::CurDir, piece, end});
    } else if (!piece.empty()) {
      out.push_back({Kind::Normal, piece, end});
    }
    pos = end + 1;
  }
  return out;
}

// On Windows a root alone is not enough: "\x" still depends on the current drive, and "C:x" on
// that drive's current directory.
bool LexicalPath::is_absolute(std::string_view path) const {
  const auto parts = components(path);
  if (parts.empty()) return false;
  if (style_ == PathStyle::Posix) return parts[0].kind == Kind::Root;
  if (parts[0].kind != Kind::Prefix) return false;
  return is_verbatim(parts[0].prefix) || (parts.size() > 1 && parts[1].kind == Kind::Root);
}

std::string LexicalPath::push(std::string base, std::string_view path) const {
  const auto parts = components(path);
  const bool has_prefix = !parts.empty() && parts[0].kind == Kind::Prefix;
  const bool has_root = !parts.empty() && (parts[0].kind == Kind::Root ||
                                           (parts.size() > 1 && parts[1].kind == Kind::Root));
  // A path with a prefix replaces the base even when it is relative, as "C:x" is.
  if (is_absolute(path) || has_prefix) return std::string(path);
  if (has_root) {
    const auto base_parts = components(base);
    const bool base_prefix = !base_parts.empty() && base_parts[0].kind == Kind::Prefix;
    // Reached by Windows paths with a root but no drive, which keep the base's prefix: "C:\a" and
    // "\b" give "C:\b".
    base.resize(base_prefix ? base_parts[0].end : 0);
    return base.append(path);
  }
  const auto base_parts = components(base);
  // "C:" and "x" must give "C:x", since a separator would point at the drive's root.
  const bool bare_drive =
      base_parts.size() == 1 && is_bare_drive(base_parts) && base_parts[0].end == base.size();
  if (!base.empty() && !ends_with_separator(base) && !bare_drive) base += separator();
  return base.append(path);
}

std::string LexicalPath::normal_form(std::string_view path) const {
  const auto parts = components(path);
  const bool prefixed = !parts.empty() && parts[0].kind == Kind::Prefix;
  Builder result(*this, prefixed ? parts[0].text : std::string_view(), is_bare_drive(parts));
  // The builder already holds the prefix, so the loop starts behind it.
  for (std::size_t i = prefixed ? 1 : 0; i < parts.size(); ++i) {
    switch (parts[i].kind) {
      case Kind::Prefix:
      case Kind::CurDir:
        break;
      case Kind::Root:
        result.root();
        break;
      case Kind::ParentDir:
        result.parent();
        break;
      case Kind::Normal:
        result.name(parts[i].text);
        break;
    }
  }
  return result.take();
}

std::string LexicalPath::without_verbatim_prefix(std::string path) const {
  if (style_ != PathStyle::Windows) return path;
  const auto parts = components(path);
  if (parts.empty() || parts[0].kind != Kind::Prefix ||
      parts[0].prefix != PrefixKind::VerbatimDisk) {
    return path;
  }
  // Each name must mean the same in a plain path, or the prefix stays. Where all do, "\\?\C:\a"
  // loses its first four characters and becomes "C:\a".
  const bool safe = std::all_of(parts.begin() + 1, parts.end(), [](const Component& part) {
    if (part.kind == Kind::Root) return true;
    return part.kind == Kind::Normal && is_ordinary_file_name(part.text) &&
           !is_reserved_device_name(part.text);
  });
  return safe ? path.substr(4) : path;
}

std::string LexicalPath::normalize(std::string_view path) const {
  std::string result = without_verbatim_prefix(normal_form(path));
  if (result.empty()) {
    if (path == "." || path == "..") return std::string(path);
    // Only a relative path comes to nothing ("a/../"): it names the current directory.
    if (ends_with_separator(path)) return std::string(".") + separator();
    return result;
  }
  // The normal form drops a final separator, so it is put back if the input had one.
  if (ends_with_separator(path) && !ends_with_separator(result)) result += separator();
  return result;
}

// Elements are strung together as text, so a rooted one does not start afresh: "a" and "/b" become
// "a//b/" and then "a/b". No elements at all give ".".
std::string LexicalPath::join(std::span<const std::string> paths) const {
  std::string joined;
  for (const auto& element : paths) {
    joined += element;
    if (!ends_with_separator(element)) joined += separator();
  }
  std::string result = without_verbatim_prefix(normal_form(joined));
  return result.empty() ? "." : result;
}

// Unlike join, an absolute element discards what came before it: "/w" with "a", "/b" and "c" gives
// "/b/c".
std::string LexicalPath::resolve(std::string current_dir,
                                 std::span<const std::string> paths) const {
  for (const auto& element : paths) current_dir = push(std::move(current_dir), element);
  return without_verbatim_prefix(normal_form(current_dir));
}

base::Result<std::string> LexicalPath::dirname(std::string_view path) const {
  const auto parts = components(path);
  if (parts.empty() || parts.back().kind == Kind::Prefix || parts.back().kind == Kind::Root) {
    return base::fail(std::string(kNoParent));
  }
  // Cuts the original text where the last part but one ends, so "/a" gives "/", "a//b/c" gives
  // "a//b", and a lone name gives an empty string.
  const std::size_t end = parts.size() > 1 ? parts[parts.size() - 2].end : 0;
  return without_verbatim_prefix(std::string(path.substr(0, end)));
}

// The result views `path`. A final separator is ignored, while a path ending in ".." has no file
// name.
std::optional<std::string_view> LexicalPath::file_name(std::string_view path) const {
  const auto parts = components(path);
  if (parts.empty() || parts.back().kind != Kind::Normal) return std::nullopt;
  return parts.back().text;
}

base::Result<std::string> LexicalPath::extname(std::string_view path) const {
  const auto name = file_name(path);
  const auto dot = name ? name->rfind('.') : std::string_view::npos;
  // A name that begins with its only dot (".profile") has no extension.
  if (dot == std::string_view::npos || dot == 0) return base::fail(std::string(kNoExtension));
  // "a.tar.gz" gives "gz"; a name ending in its dot, such as "a.", succeeds with an empty
  // extension.
  return std::string(name->substr(dot + 1));
}

base::Result<std::string> LexicalPath::basename(std::string_view path,
                                                std::optional<std::string_view> ext) const {
  auto name = file_name(path);
  if (!name) return base::fail(std::string(kNoBasename));
  // The extension is matched as plain text, dot included: "a.txt" without ".txt" is "a", but
  // without "txt" it is "a.".
  if (ext && name->ends_with(*ext)) name->remove_suffix(ext->size());
  return std::string(*name);
}

// Prefixes and "." are dropped, while a root and ".." become names: "/a/../b" on "base" gives
// "base/_root_/a/_up_/b" in POSIX style.
std::string LexicalPath::push_contained(std::string base, std::string_view path) const {
  for (const auto& part : components(path)) {
    switch (part.kind) {
      case Kind::Prefix:
      case Kind::CurDir:
        break;
      case Kind::Root:
        base = push(std::move(base), kRoot);
        break;
      case Kind::ParentDir:
        base = push(std::move(base), kUp);
        break;
      case Kind::Normal:
        base = push(std::move(base), part.text);
        break;
    }
  }
  return base;
}

// The host's path style is read once, at the first call.
const LexicalPath& host_paths() {
  static const LexicalPath paths(webhost::host_profile().path_style);
  return paths;
}

}  // namespace commands::path
