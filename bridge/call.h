#pragma once
// One page call as the host sees it, from transport to command and back: the call
// record a transport builds, the result a command produces, and the resolver through
// which a command answers exactly once.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "base/json.h"
#include "base/url.h"
#include "webhost/scheme.h"

namespace bridge {

using Bytes = std::vector<uint8_t>;

// A call's arguments: a JSON value (an object as a rule) or raw bytes.
using Body = std::variant<base::Json, Bytes>;

struct CallRecord {
  std::string command;  // "plugin:window|set_title"
  uint32_t callback = 0;
  uint32_t error = 0;
  base::Url page_url;  // who is calling: the Origin header or the document's address
  Body body;
  webhost::HeaderList headers;
  std::string invoke_key;
};

// What a call answers: JSON text, raw bytes, or a failure value.
struct JsonText {
  std::string text;
  bool operator==(const JsonText&) const = default;
};
struct Failure {
  base::Json value;  // a string for every failure of the bridge and the built-in commands
  bool operator==(const Failure&) const = default;
};
using CallResult = std::variant<JsonText, Bytes, Failure>;

inline CallResult failure(std::string text) {
  return Failure{base::Json(std::move(text))};
}

// Receives a call's result; a transport binds it to its web view and callback ids.
using AnswerFunction = std::function<void(CallResult)>;

// Answers one call exactly once, from any thread. Copies share the call: the first
// answer wins and later ones are dropped.
class Resolver {
 public:
  explicit Resolver(AnswerFunction answer) : state_(std::make_shared<State>(std::move(answer))) {}

  void resolve_json(std::string json_text) { answer(JsonText{std::move(json_text)}); }
  void resolve(const base::Json& value) { answer(JsonText{base::json_text(value)}); }
  void resolve_bytes(Bytes bytes) { answer(std::move(bytes)); }
  void reject(base::Json value) { answer(Failure{std::move(value)}); }
  void reject(std::string text) { answer(failure(std::move(text))); }
  void reject(const char* text) { reject(std::string(text)); }
  void answer(CallResult result) const;

  bool answered() const { return state_->taken.load(); }

 private:
  struct State {
    explicit State(AnswerFunction answer_function) : answer(std::move(answer_function)) {}
    std::mutex mutex;
    AnswerFunction answer;
    std::atomic<bool> taken{false};
  };
  std::shared_ptr<State> state_;
};

inline void Resolver::answer(CallResult result) const {
  AnswerFunction taken;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->taken.exchange(true)) return;
    taken = std::move(state_->answer);
  }
  if (taken) taken(std::move(result));
}

}  // namespace bridge
