// Marks the page as hosted and creates the bridge object the other scripts fill in.
// Every global and member is defined with a value only: read-only, hidden from enumeration
// and not reconfigurable, so page code cannot replace the bridge.
(function () {
  Object.defineProperty(window, 'isCorvane', { value: true });
  if (!('__CORVANE_INTERNALS__' in window)) {
    const internals = {};
    Object.defineProperty(internals, 'plugins', { value: {} });
    Object.defineProperty(window, '__CORVANE_INTERNALS__', { value: internals });
  }
})();
