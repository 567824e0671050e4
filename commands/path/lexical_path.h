#pragma once
// Lexical path operations in the rules of one platform's paths (webhost::PathStyle): no file
// is touched. Windows paths have prefixes (a drive "C:", a network share "\\server\share", a
// device "\\.\COM1", verbatim forms "\\?\C:", "\\?\UNC\server\share", "\\?\x") and take "\" and
// "/" as separators ("\" only after a verbatim prefix); POSIX paths have one root "/" and the
// separator "/". Both run the same algorithms; the Windows rules are tested on every host.
//
// Texts of the failures: kNoParent, kNoExtension, kNoBasename.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "webhost/platform_profile.h"

namespace commands::path {

inline constexpr std::string_view kNoParent = "path does not have a parent";
inline constexpr std::string_view kNoExtension = "path does not have an extension";
inline constexpr std::string_view kNoBasename = "path does not have a basename";

enum class PrefixKind { Verbatim, VerbatimUnc, VerbatimDisk, DeviceNs, Unc, Disk };

struct Component {
  enum class Kind { Prefix, Root, CurDir, ParentDir, Normal };
  Kind kind;
  std::string_view text;                 // as written; empty for the root a network prefix implies
  std::size_t end = 0;                   // where the component ends in the path
  PrefixKind prefix = PrefixKind::Disk;  // for a Prefix component
};

class LexicalPath {
 public:
  explicit LexicalPath(webhost::PathStyle style) : style_(style) {}

  char separator() const { return style_ == webhost::PathStyle::Windows ? '\\' : '/'; }
  // Whether `c` separates components outside a verbatim path.
  bool is_separator(char c) const;
  // Whether a path that begins with `name` begins with a prefix ("C:" on Windows).
  bool reads_as_prefix(std::string_view name) const;
  std::vector<Component> components(std::string_view path) const;
  // A drive with a root (C:\x), a network, device or verbatim prefix; "/x" on POSIX.
  bool is_absolute(std::string_view path) const;
  // `path` appended to `base`: an absolute path or one with a prefix replaces `base`, one with
  // a root but no prefix keeps only the prefix of `base`, a relative one is appended after a
  // separator (none after a bare drive "C:").
  std::string push(std::string base, std::string_view path) const;
  // The lexical normal form: "." dropped, ".." takes away the name before it (at a root it
  // does nothing; a relative path with no name left keeps it), names joined by the separator.
  std::string normal_form(std::string_view path) const;
  // `path` without its verbatim prefix "\\?\" when it names the same file without it: a
  // drive follows and every later component is an ordinary file name that is no reserved
  // device name. Unchanged otherwise, and always on POSIX.
  std::string without_verbatim_prefix(std::string path) const;

  // The path commands. normalize keeps a trailing separator; "." and ".." stay as they are;
  // another path that comes to nothing is "" or, with a trailing separator, "." and one.
  std::string normalize(std::string_view path) const;
  std::string join(std::span<const std::string> paths) const;
  std::string resolve(std::string current_dir, std::span<const std::string> paths) const;
  base::Result<std::string> dirname(std::string_view path) const;
  base::Result<std::string> extname(std::string_view path) const;
  base::Result<std::string> basename(std::string_view path,
                                     std::optional<std::string_view> ext) const;
  // `path` below `base` with every component kept inside it: ".." becomes "_up_", a root
  // "_root_", prefixes and "." are dropped.
  std::string push_contained(std::string base, std::string_view path) const;

 private:
  bool ends_with_separator(std::string_view path) const;
  std::optional<std::string_view> file_name(std::string_view path) const;
  webhost::PathStyle style_;
};

const LexicalPath& host_paths();

}  // namespace commands::path
