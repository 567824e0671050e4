// The bridge's ipc entry point. The pattern is read once; "brownfield", the only pattern,
// hands every message to the transport unchanged.
(function () {
  const internals = window.__CORVANE_INTERNALS__;
  const dispatchers = new Map([['brownfield', (message) => internals.postMessage(message)]]);
  const dispatch = dispatchers.get(internals.__CORVANE_PATTERN__.pattern);
  if (!dispatch) return;
  Object.defineProperty(internals, 'ipc', {
    value: Object.freeze(function ipc(message) {
      dispatch(message);
    }),
  });
})();
