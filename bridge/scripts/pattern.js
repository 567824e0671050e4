// Stores the bridge pattern, frozen all the way down so that no page code can change it.
(function () {
  function deepFreeze(object, seen = new Set()) {
    seen.add(object);
    for (const name of Reflect.ownKeys(object)) {
      const value = object[name];
      const nested = value !== null && (typeof value === 'object' || typeof value === 'function');
      if (nested && !seen.has(value)) deepFreeze(value, seen);
    }
    return Object.freeze(object);
  }

  Object.defineProperty(window.__CORVANE_INTERNALS__, '__CORVANE_PATTERN__', {
    value: deepFreeze(__TEMPLATE_pattern__),
  });
})();
