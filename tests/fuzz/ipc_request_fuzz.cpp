// Feeds arbitrary requests to the ipc scheme handler. Framing of the input:
//   byte 0          which of the five headers a call needs get a valid value (bits 0 to 4:
//                   Content-Type, Corvane-Invoke-Key, Origin, Corvane-Callback,
//                   Corvane-Error), so that the later steps are reached often;
//   up to a NUL     lines: the request URL, then "Name:value" headers, which come before
//                   the valid ones and so take precedence;
//   after the NUL   the body.
// Checks: a parsed call keeps its headers, carries a UTF-8 command and callback ids that
// read back from their headers; a refusal has a non-empty UTF-8 text; the handler answers
// every request exactly once.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/percent_encode.h"
#include "bridge/ipc_intake.h"
#include "bridge/ipc_request.h"
#include "bridge/script_template.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

bool is_utf8(std::string_view text) {
  return base::replace_invalid_utf8(text) == text;
}

const webhost::HeaderList& valid_headers() {
  static const webhost::HeaderList headers = {{"Content-Type", "application/json"},
                                              {"Corvane-Invoke-Key", "key"},
                                              {"Origin", "http://corvane.localhost"},
                                              {"Corvane-Callback", "1"},
                                              {"Corvane-Error", "2"}};
  return headers;
}

webhost::SchemeRequest request_of(std::string_view input) {
  webhost::SchemeRequest request;
  request.method = "POST";
  const uint8_t valid = input.empty() ? 0 : static_cast<uint8_t>(input.front());
  if (!input.empty()) input.remove_prefix(1);
  const std::size_t head_end = input.find('\0');
  std::string_view head = input.substr(0, head_end);
  if (head_end != std::string_view::npos) {
    const std::string_view body = input.substr(head_end + 1);
    request.body.assign(body.begin(), body.end());
  }
  bool first = true;
  while (!head.empty() || first) {
    const std::string_view line = head.substr(0, head.find('\n'));
    head.remove_prefix(std::min(head.size(), line.size() + 1));
    if (first) {
      request.url = std::string(line);
      first = false;
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    request.headers.emplace_back(line.substr(0, colon), line.substr(colon + 1));
  }
  for (std::size_t i = 0; i < valid_headers().size(); ++i) {
    if (valid & (1u << i)) request.headers.push_back(valid_headers()[i]);
  }
  return request;
}

// The id a callback header spells: optional "+", then decimal digits.
uint64_t spelled_id(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  uint64_t id = 0;
  for (char c : text) {
    check(c >= '0' && c <= '9', "an accepted callback id has digits only");
    id = id * 10 + static_cast<uint64_t>(c - '0');
    check(id <= UINT32_MAX, "an accepted callback id fits 32 bits");
  }
  return id;
}

void check_call(const webhost::SchemeRequest& request, const bridge::CallRecord& call) {
  check(is_utf8(call.command), "the command is UTF-8");
  check(call.headers == request.headers, "the headers are kept");
  check(call.callback == spelled_id(*webhost::find_header(request.headers, "Corvane-Callback")),
        "the callback id reads back");
  check(call.error == spelled_id(*webhost::find_header(request.headers, "Corvane-Error")),
        "the error id reads back");
  if (const auto* json = std::get_if<base::Json>(&call.body)) {
    auto again = base::parse_json(base::json_text(*json));
    check(again && *again == *json, "the body writes and reads back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const webhost::SchemeRequest request =
      request_of(std::string_view(reinterpret_cast<const char*>(data), size));
  auto call = bridge::parse_ipc_request(request);
  if (call) {
    check_call(request, *call);
  } else {
    check(!call.message().empty() && is_utf8(call.message()), "the error text is UTF-8");
  }

  int responses = 0;
  const auto run_now = [](const bridge::IpcIntake::Work& work) { work(); };
  const auto intake = std::make_shared<bridge::IpcIntake>(bridge::IpcIntake::Steps{
      [] { return true; },
      [](std::string_view) { return true; },
      []() -> bridge::IpcDispatch {
        return [](const bridge::CallRecord&, const bridge::AnswerFunction& answer) {
          answer(bridge::JsonText{"null"});
        };
      },
      run_now,
      run_now,
  });
  intake->handle(request, [&](const webhost::SchemeResponse& response) {
    ++responses;
    check(response.status == (call ? 200 : 500), "the status follows the parse");
  });
  check(responses == 1, "exactly one answer");
  return 0;
}
