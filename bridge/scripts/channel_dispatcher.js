function createChannelDispatcher(deliver, finish) {
  // Messages arrive with the index the host gave them when sending; a parked message that is
  // fetched late can arrive after later ones. They are handed on strictly in index order, and
  // the channel finishes once the end marker and every message before it have arrived.
  let nextIndex = 0;
  let endIndex = null;
  const waiting = new Map();

  // Hands on every message that is next in line. A handler that throws does not stall the
  // channel: the rest are still handed on, and the first error is thrown afterwards.
  function handOnReady() {
    let failure = null;
    while (waiting.has(nextIndex)) {
      const message = waiting.get(nextIndex);
      waiting.delete(nextIndex);
      nextIndex += 1;
      try {
        deliver(message);
      } catch (error) {
        if (failure === null) failure = { error };
      }
    }
    if (nextIndex === endIndex) finish();
    if (failure !== null) throw failure.error;
  }

  return function dispatch(delivered) {
    if ('end' in delivered) {
      endIndex = delivered.index;
      if (endIndex === nextIndex) finish();
      return;
    }
    waiting.set(delivered.index, delivered.message);
    handOnReady();
  };
}
