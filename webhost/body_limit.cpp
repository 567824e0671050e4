#include "webhost/body_limit.h"

#include <cstddef>

namespace webhost {

namespace {

// The size of the parts a body is read in.
constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

std::string over_limit_text(std::string_view what, std::size_t limit) {
  return std::string(what) + " exceeds the limit of " + std::to_string(limit) + " bytes";
}

}  // namespace

const std::size_t kMaxBodyBytes = VELMORA_MAX_BODY_BYTES;

std::string body_too_large_text(std::size_t limit) {
  return over_limit_text("request body", limit);
}

std::string message_too_large_text(std::size_t limit) {
  return over_limit_text("message", limit);
}

base::Result<std::vector<uint8_t>> read_request_body(const ReadChunk& read, std::size_t limit) {
  std::vector<uint8_t> body;
  std::vector<uint8_t> chunk(kChunkBytes);
  while (true) {
    auto got = read(chunk);
    if (!got) return base::fail("failed to read the request body: " + got.message());
    if (*got == 0) return body;
    if (*got > limit - body.size()) return base::fail(body_too_large_text(limit));
    body.insert(body.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*got));
  }
}

}  // namespace webhost
