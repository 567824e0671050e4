(function (channel, invokeKey, deliver) {
  // Small JSON calls go as one message through the web view's message channel, and the answer
  // comes back as its reply: "<callback id> <JSON text>", or "<callback id>" with an
  // ArrayBuffer beside it where replies carry bytes, or nothing when the host sent the answer
  // another way (over a channel, or by script). Everything else keeps the custom protocol,
  // which page-visible results, errors and limits are the same as. Once the custom protocol
  // has failed, every call goes this way as a whole post-message.
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const postWithReply = uncurry(channel.postMessageWithReply);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const encodeComponent = encodeURIComponent;
  const indexOf = uncurry(String.prototype.indexOf);
  const slice = uncurry(String.prototype.slice);
  const toNumber = Number;

  // Longer bodies go over the custom protocol, whose body limit and errors they then meet.
  const maxBodyLength = 16384;
  // The end of every call's text, the invoke key written once.
  const keyMember = `,"__CORVANE_INVOKE_KEY__":${stringify(invokeKey)}}`;

  function onReply(reply, bytes) {
    if (bytes !== undefined) {
      deliver(toNumber(reply), bytes);
      return;
    }
    const at = indexOf(reply, ' ');
    if (at < 0) return;
    deliver(toNumber(slice(reply, 0, at)), parse(slice(reply, at + 1)));
  }

  // Sends `message` with its payload already encoded and says whether it went; a call it does
  // not take is sent over the custom protocol.
  function sendDirectly(message, encoded) {
    const options = message.options;
    if (options && options.headers) return false;
    if (typeof message.cmd !== 'string' || encoded.contentType !== 'application/json') return false;
    const body = encoded.data;
    if (typeof body !== 'string' || body.length > maxBodyLength) return false;
    // A name the custom protocol's address cannot hold fails the same way here.
    encodeComponent(message.cmd);
    const text =
      `{"cmd":${stringify(message.cmd)},"callback":${message.callback},` +
      `"error":${message.error},"payload":${body}${keyMember}`;
    postWithReply(channel, text, onReply);
    return true;
  }

  // Sends the text of a whole post-message call.
  function sendMessage(text) {
    postWithReply(channel, text, onReply);
  }

  return { __proto__: null, sendDirectly, sendMessage };
})
