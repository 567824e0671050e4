#pragma once
// The Content-Type of a file the host serves: by the file name's extension, else by the
// signature at the start of its content, else "application/octet-stream".

#include <cstdint>
#include <span>
#include <string_view>

namespace webhost {

inline constexpr std::string_view kUnknownContentType = "application/octet-stream";

std::string_view content_type(std::string_view file_name, std::span<const std::uint8_t> content);

}  // namespace webhost
