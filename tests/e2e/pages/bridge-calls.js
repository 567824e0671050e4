// Helpers for bridge test pages: settle a call into {ok, value} and describe values so
// that bytes survive the trip to the test server.
function describe(value) {
  if (value instanceof ArrayBuffer) return { bytes: Array.from(new Uint8Array(value)) };
  return { json: value };
}

async function call(command, payload, options) {
  try {
    const value = await window.__CORVANE_INTERNALS__.invoke(command, payload, options);
    return { ok: true, value: describe(value) };
  } catch (error) {
    return { ok: false, value: describe(error) };
  }
}

// Resolves with "settled" or "pending" after `ms` milliseconds.
function settledWithin(promise, ms) {
  return Promise.race([
    promise.then(() => "settled", () => "settled"),
    new Promise((resolve) => setTimeout(() => resolve("pending"), ms)),
  ]);
}
