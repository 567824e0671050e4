// Reads a Content-Disposition header as a server sends it and makes the download's file name
// from it, as the GTK web view does. Whatever the header, the name is one safe component: not
// empty, no longer than a file system takes, no separator, no leading dot, no control byte.
// Numbering a taken name keeps it within the same length.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "webhost/downloads.h"

namespace {

bool is_safe_component(std::string_view name) {
  if (name.empty() || name.size() > webhost::kMaxFileNameBytes) return false;
  if (name.front() == '.') return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view header(reinterpret_cast<const char*>(data), size);
  const std::string suggested =
      webhost::disposition_file_name(header).value_or(std::string(header));
  const std::string name = webhost::download_file_name(suggested);
  if (!is_safe_component(name)) std::abort();
  int probes = 0;
  const std::string path = webhost::free_download_path(
      "/downloads", name, [&probes](const std::string&) { return ++probes < 3; });
  const std::string_view numbered =
      std::string_view(path).substr(std::string_view("/downloads/").size());
  if (!path.starts_with("/downloads/") || !is_safe_component(numbered)) std::abort();
  return 0;
}
