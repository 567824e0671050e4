/*
 * Collects a request body in memory from a part reader and words the two size-limit errors. Each
 * arriving part either ends the reading, with the whole body or an error, or is appended and
 * followed by a request for the next one. Once read_request_body returns, only the pending
 * callback owns the reading state, so the buffer lives until that callback is done.
 */
#include "webhost/body_limit.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace webhost {

namespace {

// The size of the parts a body is read in.
constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

std::string over_limit_text(std::string_view what, std::size_t limit) {
  return std::string(what) + " exceeds the limit of " + std::to_string(limit) + " bytes";
}

// One body being read: the parts so far, and the buffer the next part is read into.
class BodyReading : public std::enable_shared_from_this<BodyReading> {
 public:
  BodyReading(ReadPart read, std::size_t limit, BodyReady ready)
      : read_(std::move(read)), limit_(limit), ready_(std::move(ready)), part_(kChunkBytes) {}

  void read_next() {
    read_(part_, [self = shared_from_this()](base::Result<std::size_t> got) {
      self->take(std::move(got));
    });
  }

 private:
  void take(base::Result<std::size_t> got) {
    if (!got) return ready_(base::fail("failed to read the request body: " + got.message()));
    if (*got == 0) return ready_(std::move(body_));
    // body_ never grows past limit_, so the subtraction cannot wrap: with a limit of 100 and 90
    // bytes held, 10 more pass and 11 fail.
    if (*got > limit_ - body_.size()) return ready_(base::fail(body_too_large_text(limit_)));
    body_.insert(body_.end(), part_.begin(), part_.begin() + static_cast<std::ptrdiff_t>(*got));
    read_next();
  }

  ReadPart read_;
  std::size_t limit_;
  BodyReady ready_;
  std::vector<uint8_t> part_;
  std::vector<uint8_t> body_;
};

}  // namespace

const std::size_t kMaxBodyBytes = VELMORA_MAX_BODY_BYTES;

std::string body_too_large_text(std::size_t limit) {
  return over_limit_text("request body", limit);
}

std::string message_too_large_text(std::size_t limit) {
  return over_limit_text("message", limit);
}

void read_request_body(ReadPart read, std::size_t limit, BodyReady ready) {
  std::make_shared<BodyReading>(std::move(read), limit, std::move(ready))->read_next();
}

}  // namespace webhost
