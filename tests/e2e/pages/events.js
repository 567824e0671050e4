// Listens through the event plugin the way the page library does, without the library.
async function listen(event, target, onEvent) {
  const internals = window.__CORVANE_INTERNALS__;
  const handler = internals.transformCallback(onEvent);
  return internals.invoke("plugin:event|listen", { event, target, handler });
}
