#pragma once
// The ipc requests of one web view, from arrival to dispatch.
//
// A request is settled from its method and headers wherever it can be, so that its body is
// never read: OPTIONS gets the preflight, any method but POST gets 405, a POST is refused
// when the web view is gone (webhost::webview_gone_response) and answered 500 when its head
// is malformed, and a call whose invoke key is not this run's is dropped without an answer
// (whatever it sends, the host holds none of it). Only then is the body taken
// (webhost::take_body, which does not hold the loop), made into the call record (a body past
// kInlineParseBytes off the loop) and dispatched on the loop with an answer function that
// responds with ipc_answer.
//
// Calls are dispatched in the order their requests arrived, whatever their bodies' sizes: a
// page's small call made after a large one does not overtake it. A request whose body cannot
// be read is answered at once and keeps no later call waiting.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>

#include "base/result.h"
#include "bridge/call.h"
#include "bridge/ipc_request.h"
#include "webhost/scheme.h"

namespace bridge {

// Hands a parsed call to dispatch together with the function that answers it.
using IpcDispatch = std::function<void(CallRecord, AnswerFunction)>;

// A body up to this size is made into the call on the loop: parsing it takes well under a
// millisecond, and the call does not queue behind commands' work in the task pool.
inline constexpr std::size_t kInlineParseBytes = std::size_t{64} * 1024;

class IpcIntake : public std::enable_shared_from_this<IpcIntake> {
 public:
  using Work = std::function<void()>;

  struct Steps {
    std::function<bool()> webview_alive;
    // True when the presented key is this run's (compared in constant time); a mismatch is
    // reported by the function itself.
    std::function<bool(std::string_view)> key_matches;
    // Called as a request arrives: the dispatch for its call, bound to what is current then
    // (the calling document), so that a document committed while the body is read does not
    // take over the call.
    std::function<IpcDispatch()> dispatch_at_arrival;
    // Runs work off the loop thread (the task pool).
    std::function<void(Work)> off_loop;
    // Queues work for the loop thread.
    std::function<void(Work)> on_loop;
  };

  explicit IpcIntake(Steps steps) : steps_(std::move(steps)) {}

  // On the loop thread. `respond` is called exactly once for every request, except a call
  // with a wrong key, which is dropped with it.
  void handle(const webhost::SchemeRequest& request, webhost::SchemeResponder respond);

 private:
  // A call's place in the order of dispatch.
  using Place = uint64_t;

  Place enter();
  void on_body(Place place, IpcHead head, IpcDispatch dispatch,
               base::Result<std::vector<uint8_t>> body, webhost::SchemeResponder respond);
  // What runs at the call's place: its dispatch, or the answer to a body that does not parse.
  Work dispatch_step(base::Result<CallRecord> call, IpcDispatch dispatch,
                     webhost::SchemeResponder respond);
  // Fills the call's place and runs, in order, every step whose turn has come. On the loop.
  void settle(Place place, Work step);

  Steps steps_;
  // The places not run yet, the first at first_place_; an empty step is still waited for.
  std::deque<Work> waiting_;
  Place first_place_ = 0;
};

}  // namespace bridge
