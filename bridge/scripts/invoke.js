// Sends calls to the host. A call first goes as a POST to the "ipc" custom scheme; once that
// fails for this document, this and every later call of the document goes through the web
// view's message channel instead. The invoke key lives only in this closure, so no function
// the page can see shows it in its text.
(function () {
  const invokeKey = __TEMPLATE_invoke_key__;
  const processIpcMessage = __RAW_process_ipc_message_fn__;
  const internals = window.__CORVANE_INTERNALS__;
  let customProtocolFailed = false;

  // Readers of an answer body by media type; any other type is read as bytes.
  const bodyReaders = new Map([
    ['application/json', (response) => response.json()],
    ['text/plain', (response) => response.text()],
  ]);

  function mediaTypeOf(response) {
    const contentType = response.headers.get('Content-Type') || '';
    return contentType.split(',')[0].split(';')[0].trim().toLowerCase();
  }

  function readAnswer(message, response) {
    const id = response.headers.get('Corvane-Response') === 'ok' ? message.callback : message.error;
    const read = bodyReaders.get(mediaTypeOf(response)) || ((answer) => answer.arrayBuffer());
    return read(response).then((body) => ({ id, body }));
  }

  function requestHeaders(message, contentType) {
    const headers = new Headers((message.options && message.options.headers) || {});
    headers.set('Content-Type', contentType);
    headers.set('Corvane-Callback', message.callback);
    headers.set('Corvane-Error', message.error);
    headers.set('Corvane-Invoke-Key', invokeKey);
    return headers;
  }

  function sendOverCustomProtocol(message) {
    const { contentType, data } = processIpcMessage(message.payload);
    const request = {
      method: 'POST',
      body: data,
      headers: requestHeaders(message, contentType),
    };
    fetch(internals.convertFileSrc(message.cmd, 'ipc'), request)
      .then((response) => readAnswer(message, response))
      .then(
        // Kept out of the failure branch: a callback that throws is the page's error, not a
        // transport failure, and must not send the call a second time.
        ({ id, body }) => internals.runCallback(id, body),
        (failure) => {
          console.warn(
            'IPC custom protocol failed, Corvane will now use the postMessage interface instead',
            failure,
          );
          customProtocolFailed = true;
          send(message);
        },
      )
      .catch((error) => console.error(error));
  }

  function sendOverPostMessage(message) {
    const { data } = processIpcMessage({
      cmd: message.cmd,
      callback: message.callback,
      error: message.error,
      options: { ...message.options, customProtocolIpcBlocked: customProtocolFailed },
      payload: message.payload,
      __CORVANE_INVOKE_KEY__: invokeKey,
    });
    window.ipc.postMessage(data);
  }

  function send(message) {
    if (customProtocolFailed) {
      sendOverPostMessage(message);
    } else {
      sendOverCustomProtocol(message);
    }
  }

  Object.defineProperty(internals, 'postMessage', { value: (message) => send(message) });
})();
