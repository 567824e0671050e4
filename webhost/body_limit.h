#pragma once
// The bound on what a page sends in one call: an ipc request body, or a post-message text.
// Whatever passes it is refused before it is parsed, and a request body is refused while it
// is read, before all of it is held in memory. A body is read part by part, each part asked
// for once the one before has arrived, so that a reader that waits for its parts (the web
// view's asynchronous stream reads) never holds the loop for the whole body.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "webhost/scheme.h"

namespace webhost {

// The bound of this build: the build setting VELMORA_MAX_BODY_BYTES, 32 MiB by default.
extern const std::size_t kMaxBodyBytes;

// "request body exceeds the limit of N bytes"
std::string body_too_large_text(std::size_t limit);
// "message exceeds the limit of N bytes"
std::string message_too_large_text(std::size_t limit);

// Receives one part of a body: the number of bytes read into the buffer, 0 at the end, or the
// reader's error.
using PartRead = std::function<void(base::Result<std::size_t>)>;
// Reads the next part of a body into `buffer` and calls `done`, now or later. `buffer` stays
// valid until `done` is called.
using ReadPart = std::function<void(std::span<uint8_t> buffer, PartRead done)>;

// Reads a request body part by part and hands `ready` the whole body, once. Stops at the
// first part that takes it past `limit` bytes (body_too_large_text) or at the first read
// error ("failed to read the request body: " + the error).
void read_request_body(ReadPart read, std::size_t limit, BodyReady ready);

}  // namespace webhost
