#pragma once
// The bound on what a page sends in one call: an ipc request body, or a post-message text.
// Whatever passes it is refused before it is parsed, and a request body is refused while it
// is read, before all of it is held in memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace webhost {

// The bound of this build: the build setting VELMORA_MAX_BODY_BYTES, 128 MiB by default.
extern const std::size_t kMaxBodyBytes;

// "request body exceeds the limit of N bytes"
std::string body_too_large_text(std::size_t limit);
// "message exceeds the limit of N bytes"
std::string message_too_large_text(std::size_t limit);

// Reads the next part of a body into `buffer`: the number of bytes read, 0 at the end, or
// the reader's error.
using ReadChunk = std::function<base::Result<std::size_t>(std::span<uint8_t> buffer)>;

// Reads a request body part by part. Stops at the first part that takes it past `limit`
// bytes (body_too_large_text) or at the first read error ("failed to read the request
// body: " + the error).
base::Result<std::vector<uint8_t>> read_request_body(const ReadChunk& read, std::size_t limit);

}  // namespace webhost
