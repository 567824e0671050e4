/*
 * Takes ipc requests from their headers to a dispatched call. A request that its method and
 * headers do not settle gets a place in a queue, has its body read and parsed, and then fills that
 * place with a step. Steps run from the front of the queue only, so a finished step waits for the
 * ones before it. The queue has no lock and is used on the loop thread alone. Pending callbacks
 * keep the intake alive through shared_from_this, so a shared_ptr must own it.
 */
#include "bridge/ipc_intake.h"

#include <utility>

#include "webhost/scheme_answers.h"

namespace bridge {

namespace {

constexpr std::string_view kPost = "POST";
constexpr std::string_view kOptions = "OPTIONS";

// The call of a head and its body, or the first failure of either.
base::Result<CallRecord> complete_call(IpcHead head, std::vector<uint8_t> body) {
  auto parsed = parse_ipc_body(head.content_type, std::move(body));
  if (!parsed) return parsed.error();
  head.call.body = std::move(*parsed);
  return std::move(head.call);
}

}  // namespace

void IpcIntake::handle(const webhost::SchemeRequest& request, webhost::SchemeResponder respond) {
  if (request.method == kOptions) return respond(ipc_preflight());
  if (request.method != kPost) return respond(ipc_method_not_allowed());
  if (!steps_.webview_alive()) return respond(webhost::webview_gone_response());
  auto head = parse_ipc_head(request);
  if (!head) return respond(ipc_malformed(head.message()));
  // Returning here drops `respond` uncalled. The check stands before enter() because a place that
  // is never settled would hold back every later call.
  if (!steps_.key_matches(head->call.invoke_key)) return;
  const Place place = enter();
  webhost::take_body(request, [self = shared_from_this(), place, head = std::move(*head),
                               dispatch = steps_.dispatch_at_arrival(),
                               respond = std::move(respond)](
                                  base::Result<std::vector<uint8_t>> body) mutable {
    self->on_body(place, std::move(head), std::move(dispatch), std::move(body), std::move(respond));
  });
}

IpcIntake::Place IpcIntake::enter() {
  waiting_.emplace_back();
  // With first_place_ at 5 and three entries, the new one included, this gives 5 + 3 - 1 = 7. The
  // number stays valid as earlier entries leave, since first_place_ grows with each removal.
  return first_place_ + waiting_.size() - 1;
}

void IpcIntake::on_body(Place place, IpcHead head, IpcDispatch dispatch,
                        base::Result<std::vector<uint8_t>> body, webhost::SchemeResponder respond) {
  if (!body) {
    respond(ipc_malformed(body.message()));
    // This step does nothing, but it is not an empty function, so the queue can move past it.
    return settle(place, [] {});
  }
  if (body->size() <= kInlineParseBytes) {
    return settle(place, dispatch_step(complete_call(std::move(head), std::move(*body)),
                                       std::move(dispatch), std::move(respond)));
  }
  steps_.off_loop([self = shared_from_this(), place, head = std::move(head),
                   dispatch = std::move(dispatch), bytes = std::move(*body),
                   respond = std::move(respond)]() mutable {
    auto call = complete_call(std::move(head), std::move(bytes));
    // Only the parse runs off the loop; settling returns to it because that is where the queue is
    // used.
    self->steps_.on_loop([self, place, call = std::move(call), dispatch = std::move(dispatch),
                          respond = std::move(respond)]() mutable {
      self->settle(place,
                   self->dispatch_step(std::move(call), std::move(dispatch), std::move(respond)));
    });
  });
}

IpcIntake::Work IpcIntake::dispatch_step(base::Result<CallRecord> call, IpcDispatch dispatch,
                                         webhost::SchemeResponder respond) {
  return [self = shared_from_this(), call = std::move(call), dispatch = std::move(dispatch),
          respond = std::move(respond)]() mutable {
    // A body that does not parse is answered in its turn, unlike one that could not be read.
    if (!call) return respond(ipc_malformed(call.message()));
    // The web view may have gone while the body was read.
    if (!self->steps_.webview_alive()) return respond(webhost::webview_gone_response());
    dispatch(std::move(*call),
             [respond](CallResult result) { respond(ipc_answer(std::move(result))); });
  };
}

void IpcIntake::settle(Place place, Work step) {
  // Place 7 with first_place_ at 5 is index 2; its step runs now only if places 5 and 6 are
  // filled.
  waiting_[place - first_place_] = std::move(step);
  // Each step leaves the queue before it runs: a step that runs a nested loop may let
  // further requests settle and run meanwhile, in their turn.
  while (!waiting_.empty() && waiting_.front()) {
    Work next = std::move(waiting_.front());
    waiting_.pop_front();
    ++first_place_;
    next();
  }
}

}  // namespace bridge
