// Page half of unlistening: forgets the handler of a listener. The listener's entry stays in
// the registry; the host no longer sends its id once the unlisten command has run.
(function () {
  // Taken now, so that page code replacing it later cannot change what is forgotten.
  const hasOwn = Function.prototype.call.bind(Object.prototype.hasOwnProperty);
  const internals = window.__CORVANE_INTERNALS__;

  function unregisterListener(event, eventId) {
    const registry = window.__internal_unstable_listeners_object_id__;
    const listeners = registry && registry[event];
    if (!listeners || !hasOwn(listeners, eventId)) return;
    internals.unregisterCallback(listeners[eventId].handlerId);
  }

  Object.defineProperty(window, '__CORVANE_EVENT_PLUGIN_INTERNALS__', {
    value: { unregisterListener },
  });
})();
