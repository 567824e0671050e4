// The event dispatch function the host calls to deliver an event to the page listeners with
// the given ids. Each listener's handler gets the same event object, its id set in turn.
(function () {
  // Taken now, so that page code replacing them later cannot change which listeners run.
  const hasOwn = Function.prototype.call.bind(Object.prototype.hasOwnProperty);
  const internals = window.__CORVANE_INTERNALS__;

  function dispatchEvent(event, ids) {
    const registry = window.__internal_unstable_listeners_object_id__;
    const listeners = (registry && registry[event.event]) || { __proto__: null };
    for (let at = 0; at < ids.length; at += 1) {
      const id = ids[at];
      if (!hasOwn(listeners, id)) continue;
      event.id = id;
      internals.runCallback(listeners[id].handlerId, event);
    }
  }

  Object.defineProperty(window, '__internal_unstable_listeners_function_id__', {
    value: dispatchEvent,
  });
})();
