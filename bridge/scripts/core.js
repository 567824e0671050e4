// The bridge's entry points: the callback registry the host answers through, invoke, and the
// conversion of a path into an address on one of the host's schemes.
(function () {
  const osName = __TEMPLATE_os_name__;
  const protocolScheme = __TEMPLATE_protocol_scheme__;
  const internals = window.__CORVANE_INTERNALS__;
  const define = (name, value) => Object.defineProperty(internals, name, { value });

  // WebView2 reaches a custom scheme through a subdomain of localhost over http(s); the other
  // web views take the scheme itself.
  const localhostSubdomainSystems = ['windows'];

  function convertFileSrc(filePath, protocol = 'asset') {
    const path = encodeURIComponent(filePath);
    if (localhostSubdomainSystems.includes(osName)) {
      return `${protocolScheme}://${protocol}.localhost/${path}`;
    }
    return `${protocol}://localhost/${path}`;
  }

  const callbacks = new Map();

  function newCallbackId() {
    return window.crypto.getRandomValues(new Uint32Array(1))[0];
  }

  function transformCallback(callback, once = false) {
    const id = newCallbackId();
    callbacks.set(id, (data) => {
      if (once) callbacks.delete(id);
      return callback && callback(data);
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (!callback) {
      console.warn(
        `[CORVANE] Couldn't find callback id ${id}. This can happen when the page was reloaded ` +
          'while the host was still running an asynchronous operation.',
      );
      return undefined;
    }
    return callback(data);
  }

  // Sends that came before the ipc entry point existed, and the timer that waits for it.
  const waitingSends = [];
  let waitTimer = null;

  function whenIpcReady(sendNow) {
    if (internals.ipc) {
      sendNow();
      return;
    }
    waitingSends.push(sendNow);
    if (waitTimer !== null) return;
    waitTimer = setInterval(() => {
      if (!internals.ipc) return;
      clearInterval(waitTimer);
      waitTimer = null;
      for (const waiting of waitingSends.splice(0)) waiting();
    }, 50);
  }

  function invoke(cmd, payload = {}, options) {
    return new Promise((resolve, reject) => {
      const callback = transformCallback((result) => {
        resolve(result);
        unregisterCallback(error);
      }, true);
      const error = transformCallback((failure) => {
        reject(failure);
        unregisterCallback(callback);
      }, true);
      const message = { cmd, callback, error, payload, options };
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
})();
