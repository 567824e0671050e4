// The bridge's entry points: the callback registry the host answers through, invoke, and the
// conversion of a path into an address on one of the host's schemes.
(function () {
  // A custom scheme's origin is its name between these two texts, as the system's web view
  // reaches custom schemes: "NAME://localhost", or "http://NAME.localhost" where the web view
  // serves them on subdomains of localhost.
  const schemeBeforeName = __TEMPLATE_scheme_before_name__;
  const schemeAfterName = __TEMPLATE_scheme_after_name__;
  const internals = window.__CORVANE_INTERNALS__;

  // The built-ins the entry points use when called, taken now: page code that replaces a
  // global or a prototype's method later can neither see nor change the bridge's work.
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const defineProperty = Object.defineProperty;
  const hasOwn = uncurry(Object.prototype.hasOwnProperty);
  const encodeComponent = encodeURIComponent;
  const PromiseConstructor = Promise;
  const Uint32ArrayConstructor = Uint32Array;
  const MapConstructor = Map;
  const mapGet = uncurry(Map.prototype.get);
  const mapSet = uncurry(Map.prototype.set);
  const mapDelete = uncurry(Map.prototype.delete);
  const mapForEach = uncurry(Map.prototype.forEach);
  const getRandomValues = uncurry(window.crypto.getRandomValues);
  const cryptoSource = window.crypto;
  const startInterval = setInterval;
  const stopInterval = clearInterval;

  const define = (name, value) => defineProperty(internals, name, { value });

  function convertFileSrc(filePath, protocol = 'asset') {
    return `${schemeBeforeName}${protocol}${schemeAfterName}/${encodeComponent(filePath)}`;
  }

  const callbacks = new MapConstructor();

  // Ids are drawn from the random source a batch at a time: one draw per call was a typed
  // array and a trip to the random source twice per call, on the path every call takes.
  const idBatch = new Uint32ArrayConstructor(64);
  let nextId = idBatch.length;

  function newCallbackId() {
    if (nextId === idBatch.length) {
      getRandomValues(cryptoSource, idBatch);
      nextId = 0;
    }
    return idBatch[nextId++];
  }

  function transformCallback(callback, once = false) {
    const id = newCallbackId();
    mapSet(callbacks, id, (data) => {
      if (once) mapDelete(callbacks, id);
      return callback && callback(data);
    });
    return id;
  }

  function unregisterCallback(id) {
    mapDelete(callbacks, id);
  }

  function runCallback(id, data) {
    const callback = mapGet(callbacks, id);
    if (!callback) {
      console.warn(
        `[CORVANE] Couldn't find callback id ${id}. This can happen when the page was reloaded ` +
          'while the host was still running an asynchronous operation.',
      );
      return undefined;
    }
    return callback(data);
  }

  // The host's token for this document, adopted when the host learns that the document has
  // committed (again, when the back-forward cache restores it). Every answer, channel message
  // and menu activation the host makes for a document carries its token and runs only where
  // that token is the adopted one, so nothing made for an earlier document of the web view,
  // nor one sent while the host had not yet heard of this one, reaches this document. The
  // token stays in this closure: the page can neither read it nor pass the check.
  let documentToken = null;

  function adoptDocument(token) {
    documentToken = `${token}`;
  }

  function isDocument(token) {
    return documentToken !== null && token === documentToken;
  }

  // Sends that came before the ipc entry point existed, in order, and the timer that waits
  // for it.
  let waitingSends = new MapConstructor();
  let nextWaitingSend = 0;
  let waitTimer = null;

  function whenIpcReady(sendNow) {
    if (hasOwn(internals, 'ipc')) {
      sendNow();
      return;
    }
    mapSet(waitingSends, nextWaitingSend++, sendNow);
    if (waitTimer !== null) return;
    waitTimer = startInterval(() => {
      if (!hasOwn(internals, 'ipc')) return;
      stopInterval(waitTimer);
      waitTimer = null;
      const sends = waitingSends;
      waitingSends = new MapConstructor();
      mapForEach(sends, (waiting) => waiting());
    }, 50);
  }

  function invoke(cmd, payload = {}, options) {
    return new PromiseConstructor((resolve, reject) => {
      const callback = transformCallback((result) => {
        resolve(result);
        unregisterCallback(error);
      }, true);
      const error = transformCallback((failure) => {
        reject(failure);
        unregisterCallback(callback);
      }, true);
      const message = { __proto__: null, cmd, callback, error, payload, options };
      whenIpcReady(() => {
        try {
          internals.ipc(message);
        } catch (failure) {
          // A call that cannot even be sent settles like one the host refused.
          runCallback(error, failure);
        }
      });
    });
  }

  define('convertFileSrc', convertFileSrc);
  define('transformCallback', transformCallback);
  define('unregisterCallback', unregisterCallback);
  define('runCallback', runCallback);
  define('callbacks', callbacks);
  define('invoke', invoke);
  define('adoptDocument', adoptDocument);
  define('isDocument', isDocument);
})();
