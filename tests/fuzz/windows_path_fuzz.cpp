// Feeds bytes to the Windows path rules as one path and, split at newlines, as a list of
// paths. Besides not crashing, the normal form must be stable: normalizing a normal form
// again changes nothing, and a dirname is never longer than its path.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "commands/path/lexical_path.h"

namespace {

const commands::path::LexicalPath kWindows(webhost::PathStyle::Windows);

std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    const auto end = text.find('\n');
    out.emplace_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const std::string normal = kWindows.normal_form(path);
  if (kWindows.normal_form(normal) != normal) std::abort();
  (void)kWindows.normalize(path);
  (void)kWindows.is_absolute(path);
  (void)kWindows.extname(path);
  (void)kWindows.basename(path, ".x");
  if (auto parent = kWindows.dirname(path); parent && parent->size() > path.size()) std::abort();
  (void)kWindows.push_contained("C:\\app", path);
  const auto paths = lines(path);
  (void)kWindows.join(paths);
  (void)kWindows.resolve("C:\\work", paths);
  return 0;
}
