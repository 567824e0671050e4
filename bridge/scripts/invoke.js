// Sends calls to the host. A call first goes as a POST to the "ipc" custom scheme; once that
// fails for this document, this and every later call of the document goes through the web
// view's message channel instead. The invoke key lives only in this closure, so no function
// the page can see shows it in its text.
(function () {
  const invokeKey = __TEMPLATE_invoke_key__;
  const processIpcMessage = __RAW_process_ipc_message_fn__;
  const makeDirectCall = __RAW_direct_call_fn__;
  const internals = window.__CORVANE_INTERNALS__;
  let customProtocolFailed = false;

  // The built-ins a call goes through, taken now: page code that replaces a global or a
  // prototype's method later can neither read a call (the invoke key is in every one) nor
  // change it. The objects handed to them have no prototype, so no getter the page puts on
  // Object.prototype is asked for a member either.
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const defineProperty = Object.defineProperty;
  const sendRequest = fetch.bind(window);
  const HeadersConstructor = Headers;
  const headersGet = uncurry(Headers.prototype.get);
  const headersForEach = uncurry(Headers.prototype.forEach);
  const headersOf = uncurry(Object.getOwnPropertyDescriptor(Response.prototype, 'headers').get);
  const readJson = uncurry(Response.prototype.json);
  const readText = uncurry(Response.prototype.text);
  const readBytes = uncurry(Response.prototype.arrayBuffer);
  const promiseThen = uncurry(Promise.prototype.then);
  const indexOf = uncurry(String.prototype.indexOf);
  const slice = uncurry(String.prototype.slice);
  const trim = uncurry(String.prototype.trim);
  const toLowerCase = uncurry(String.prototype.toLowerCase);
  const messageChannel = window.ipc;
  const postToHost = messageChannel && uncurry(messageChannel.postMessage);

  // The headers the bridge sets on every call, by their lower-case names.
  const bridgeHeaders = {
    __proto__: null,
    'content-type': true,
    'corvane-callback': true,
    'corvane-error': true,
    'corvane-invoke-key': true,
  };

  // Readers of an answer body by media type; any other type is read as bytes.
  const bodyReaders = { __proto__: null, 'application/json': readJson, 'text/plain': readText };

  // Goes on after `promise` with the then taken above. An own, undefined constructor makes
  // then use the built-in promise instead of asking the promise's prototype for a species,
  // which page code could have replaced to see the values passing through.
  function whenSettled(promise, onValue, onFailure) {
    defineProperty(promise, 'constructor', { value: undefined });
    promiseThen(promise, onValue, onFailure);
  }

  function before(text, separator) {
    const at = indexOf(text, separator);
    return at < 0 ? text : slice(text, 0, at);
  }

  function mediaTypeOf(response) {
    const contentType = headersGet(headersOf(response), 'Content-Type') || '';
    return toLowerCase(trim(before(before(contentType, ','), ';')));
  }

  function readAnswer(message, response) {
    const ok = headersGet(headersOf(response), 'Corvane-Response') === 'ok';
    const read = bodyReaders[mediaTypeOf(response)] || readBytes;
    return { id: ok ? message.callback : message.error, body: read(response) };
  }

  // The request headers as a plain record: a Headers object would be read by fetch through
  // its iterator, which page code can replace. The caller's headers are checked by the
  // Headers constructor (a bad name throws here, before anything is sent) and the bridge's
  // own replace any of the same name.
  function requestHeaders(message, contentType) {
    const headers = { __proto__: null };
    const extra = new HeadersConstructor((message.options && message.options.headers) || undefined);
    headersForEach(extra, (value, name) => {
      if (!bridgeHeaders[name]) headers[name] = value;
    });
    headers['Content-Type'] = contentType;
    headers['Corvane-Callback'] = `${message.callback}`;
    headers['Corvane-Error'] = `${message.error}`;
    headers['Corvane-Invoke-Key'] = invokeKey;
    return headers;
  }

  function deliver(id, body) {
    try {
      internals.runCallback(id, body);
    } catch (error) {
      console.error(error);
    }
  }

  function sendOverCustomProtocol(message, encoded) {
    const { contentType, data } = encoded || processIpcMessage(message.payload);
    const request = {
      __proto__: null,
      method: 'POST',
      body: data,
      headers: requestHeaders(message, contentType),
    };
    const fallBack = (failure) => {
      console.warn(
        'IPC custom protocol failed, Corvane will now use the postMessage interface instead',
        failure,
      );
      customProtocolFailed = true;
      try {
        send(message);
      } catch (error) {
        console.error(error);
      }
    };
    // The answer's callback runs outside the failure branch: a callback that throws is the
    // page's error, not a transport failure, and must not send the call a second time.
    const readResponse = (response) => {
      let answer;
      try {
        answer = readAnswer(message, response);
      } catch (failure) {
        fallBack(failure);
        return;
      }
      whenSettled(answer.body, (body) => deliver(answer.id, body), fallBack);
    };
    const sent = sendRequest(internals.convertFileSrc(message.cmd, 'ipc'), request);
    whenSettled(sent, readResponse, fallBack);
  }

  function sendOverPostMessage(message) {
    const { data } = processIpcMessage({
      __proto__: null,
      cmd: message.cmd,
      callback: message.callback,
      error: message.error,
      options: {
        __proto__: null,
        ...message.options,
        customProtocolIpcBlocked: customProtocolFailed,
      },
      payload: message.payload,
      __CORVANE_INVOKE_KEY__: invokeKey,
    });
    if (direct) {
      direct.sendMessage(data);
    } else {
      postToHost(messageChannel, data);
    }
  }

  // Where the web view answers messages with replies, small JSON calls take that way, and so
  // do all calls once the custom protocol has failed.
  const direct =
    makeDirectCall && messageChannel && messageChannel.postMessageWithReply
      ? makeDirectCall(messageChannel, invokeKey, deliver)
      : null;

  function send(message) {
    if (customProtocolFailed) {
      sendOverPostMessage(message);
    } else if (direct) {
      const encoded = processIpcMessage(message.payload);
      if (!direct.sendDirectly(message, encoded)) sendOverCustomProtocol(message, encoded);
    } else {
      sendOverCustomProtocol(message);
    }
  }

  Object.defineProperty(internals, 'postMessage', { value: (message) => send(message) });
})();
