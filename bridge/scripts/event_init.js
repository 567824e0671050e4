// The event dispatch function the host calls to deliver an event to the page listeners with
// the given ids. Each listener's handler gets the same event object, its id set in turn.
(function () {
  function dispatchEvent(event, ids) {
    const registry = window.__internal_unstable_listeners_object_id__;
    const listeners = (registry && registry[event.event]) || Object.create(null);
    for (const id of ids) {
      if (!Object.prototype.hasOwnProperty.call(listeners, id)) continue;
      event.id = id;
      window.__CORVANE_INTERNALS__.runCallback(listeners[id].handlerId, event);
    }
  }

  Object.defineProperty(window, '__internal_unstable_listeners_function_id__', {
    value: dispatchEvent,
  });
})();
