/*
 * Answers the page's path calls by decoding JSON arguments into plain structs, running the
 * matching operation of host_paths() and wrapping the result as JSON. kCommands ties each handler
 * to the table of its argument names. Only resolve_directory and resolve take a starting folder
 * from outside their arguments; the other handlers work on the given text alone. A failed step
 * ends the handler at once with that step's error.
 */
#include "commands/path/path_commands.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/process_paths.h"
#include "bridge/page_scripts.h"
#include "commands/app/app_facts.h"
#include "commands/path/base_directory.h"
#include "commands/path/host_folders.h"
#include "commands/path/lexical_path.h"
#include "webhost/json_decode.h"
#include "webhost/platform_profile.h"

namespace commands {

namespace {

using path::BaseDirectory;
using path::host_paths;

// Decodes element by element and stops at the first one that fails, so a handler never gets a
// partly read list. An empty array is no error and gives an empty vector.
base::Result<std::vector<std::string>> read_paths(const base::Json& value) {
  if (!value.is_array()) return webhost::invalid_type(value, "a sequence");
  std::vector<std::string> paths;
  for (const auto& element : value) {
    auto text = webhost::decode_string(element);
    if (!text) return text.error();
    paths.push_back(std::move(text).value());
  }
  return paths;
}

struct ResolveDirectoryArgs {
  BaseDirectory directory = BaseDirectory::Home;
  std::optional<std::string> path;
};
constexpr std::array kResolveDirectoryArgs = {
    arg<&ResolveDirectoryArgs::directory, path::read_base_directory>("directory"),
    arg<&ResolveDirectoryArgs::path>("path"),
};

struct PathsArgs {
  std::vector<std::string> paths;
};
constexpr std::array kPathsArgs = {
    arg<&PathsArgs::paths, read_paths>("paths"),
};

struct PathArgs {
  std::string path;
};
constexpr std::array kPathArgs = {
    arg<&PathArgs::path>("path"),
};

struct BasenameArgs {
  std::string path;
  std::optional<std::string> ext;
};
constexpr std::array kBasenameArgs = {
    arg<&BasenameArgs::path>("path"),
    arg<&BasenameArgs::ext>("ext"),
};

// Shared by the handlers whose operation can fail, such as dirname of a path without a parent: the
// error passes through unchanged, the text is moved into the JSON value.
base::Result<base::Json> text_result(base::Result<std::string> text) {
  if (!text) return text.error();
  return base::Json(std::move(text).value());
}

base::Result<base::Json> resolve_directory(Call& call, const ResolveDirectoryArgs& args) {
  const auto& paths = host_paths();
  auto folder = path::resolve_base_directory(
      args.directory, path::folder_rules(webhost::host_profile().path_style), path::host_folders(),
      call.services().app.identifier, paths);
  if (!folder) return folder.error();
  std::string resolved = std::move(folder).value();
  // Without `path` the base folder itself is the answer. push lets an absolute path replace the
  // folder, so Resource needs push_contained: on POSIX "/srv/app" with "../a" gives
  // "/srv/app/_up_/a" there.
  if (args.path) {
    resolved = args.directory == BaseDirectory::Resource
                   ? paths.push_contained(std::move(resolved), *args.path)
                   : paths.push(std::move(resolved), *args.path);
  }
  // Has to come last, because the prefix may go only if every later component is an ordinary name,
  // and that includes the ones just appended.
  return base::Json(paths.without_verbatim_prefix(std::move(resolved)));
}

base::Result<base::Json> resolve(Call&, const PathsArgs& args) {
  auto current = base::current_directory();
  // A current directory that cannot be read fails the command even when `paths` holds absolute
  // paths.
  if (!current) return current.error();
  return base::Json(host_paths().resolve(std::move(current).value(), args.paths));
}

base::Result<base::Json> normalize(Call&, const PathArgs& args) {
  return base::Json(host_paths().normalize(args.path));
}

base::Result<base::Json> join(Call&, const PathsArgs& args) {
  return base::Json(host_paths().join(args.paths));
}

base::Result<base::Json> dirname(Call&, const PathArgs& args) {
  return text_result(host_paths().dirname(args.path));
}

base::Result<base::Json> extname(Call&, const PathArgs& args) {
  return text_result(host_paths().extname(args.path));
}

base::Result<base::Json> basename(Call&, const BasenameArgs& args) {
  // The optional string converts to an optional view into `args`, which outlives the call.
  return text_result(host_paths().basename(args.path, args.ext));
}

base::Result<base::Json> is_absolute(Call&, const PathArgs& args) {
  return base::Json(host_paths().is_absolute(args.path));
}

// The handler and its argument table must use the same struct, so a new argument needs both a
// field there and an `arg` entry.
constexpr CommandDef kCommands[] = {
    command<resolve_directory, kResolveDirectoryArgs>("resolve_directory", InDefaultSet::Yes),
    command<resolve, kPathsArgs>("resolve", InDefaultSet::Yes),
    command<normalize, kPathArgs>("normalize", InDefaultSet::Yes),
    command<join, kPathsArgs>("join", InDefaultSet::Yes),
    command<dirname, kPathArgs>("dirname", InDefaultSet::Yes),
    command<extname, kPathArgs>("extname", InDefaultSet::Yes),
    command<basename, kBasenameArgs>("basename", InDefaultSet::Yes),
    command<is_absolute, kPathArgs>("is_absolute", InDefaultSet::Yes),
};

std::string page_script() {
  return bridge::path_constants_script(webhost::host_profile());
}

}  // namespace

const Family& path_family() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid.
  static const Family family{"path", "core:path", kCommands, &page_script};
  return family;
}

}  // namespace commands
