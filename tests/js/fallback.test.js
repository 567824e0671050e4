'use strict';
// The switch from the custom protocol to the post-message transport, once per document.

const test = require('node:test');
const assert = require('node:assert/strict');
const { createPage, answer, settle, plain } = require('./harness');

const warning =
  'IPC custom protocol failed, Corvane will now use the postMessage interface instead';

const failures = [
  { name: 'a refused request', respond: () => { throw new TypeError('Load failed'); } },
  { name: 'an unreadable answer', respond: () => answer('{not json') },
];

for (const failure of failures) {
  test(`${failure.name} switches to post-message once and repeats the call`, async () => {
    const page = createPage({ respond: failure.respond });
    const { names, invokeKey } = page.expected;
    const first = page.internals.invoke('plugin:test|first', { n: 1 }, { headers: { 'X-A': 'b' } });
    await settle();

    assert.equal(page.requests.length, 1);
    assert.equal(page.warnings.length, 1);
    assert.equal(page.warnings[0][0], warning);
    assert.equal(page.posted.length, 1);
    const message = JSON.parse(page.posted[0]);
    const headers = page.requests[0].init.headers;
    assert.deepEqual(message, {
      cmd: 'plugin:test|first',
      callback: Number(headers.get(names.callbackHeader)),
      error: Number(headers.get(names.errorHeader)),
      options: { headers: { 'X-A': 'b' }, [names.customProtocolBlockedOption]: true },
      payload: { n: 1 },
      [names.invokeKeyField]: invokeKey,
    });

    // The host answers the repeated call by script; the promise settles once.
    page.run(`window.__CORVANE_INTERNALS__.runCallback(${message.callback}, "done")`);
    assert.equal(await first, 'done');
    assert.equal(page.internals.callbacks.size, 0);

    // Later calls of this document go straight to post-message, without a second warning.
    page.internals.invoke('plugin:test|second', page.run('new Uint8Array([1, 2, 3])'));
    await settle();
    assert.equal(page.requests.length, 1);
    assert.equal(page.warnings.length, 1);
    const second = JSON.parse(page.posted[1]);
    assert.equal(second.cmd, 'plugin:test|second');
    assert.deepEqual(second.payload, [1, 2, 3]);
    assert.equal(second.options[names.customProtocolBlockedOption], true);
  });
}

test('where messages have replies, a blocked page sends whole calls and reads every answer from the reply', async () => {
  const page = createPage({ respond: failures[0].respond, withReply: true });
  const { names } = page.expected;
  const large = 'x'.repeat(20000);
  const first = page.internals.invoke('plugin:test|first', { n: 1 }, { headers: { 'X-A': 'b' } });
  await settle();

  // A call with headers takes the custom protocol; that failed, so it went again as a whole
  // post-message with a reply, large answer and all.
  assert.equal(page.requests.length, 1);
  assert.equal(page.posted.length, 0);
  assert.equal(page.replied.length, 1);
  const message = JSON.parse(page.replied[0].text);
  assert.deepEqual(message.options, { headers: { 'X-A': 'b' }, [names.customProtocolBlockedOption]: true });
  page.replied[0].onReply(`${message.callback} ${JSON.stringify(large)}`);
  assert.equal(await first, large);

  // Bytes come beside the reply's callback number and reach the caller as they are.
  const second = page.internals.invoke('plugin:test|second', { n: 2 });
  await settle();
  assert.equal(page.requests.length, 1);
  const bytesCall = JSON.parse(page.replied[1].text);
  assert.equal(bytesCall.cmd, 'plugin:test|second');
  const buffer = new Uint8Array([7, 8, 9]).buffer;
  page.replied[1].onReply(String(bytesCall.callback), buffer);
  assert.equal(await second, buffer);

  // An empty reply (the answer went by script) runs nothing.
  const third = page.internals.invoke('plugin:test|third', {});
  await settle();
  const thirdCall = JSON.parse(page.replied[2].text);
  page.replied[2].onReply('');
  page.run(`window.__CORVANE_INTERNALS__.runCallback(${thirdCall.callback}, "by script")`);
  assert.equal(await third, 'by script');
  assert.equal(page.internals.callbacks.size, 0);
});

test('a callback that throws is not a transport failure: the call is not sent again', async () => {
  const page = createPage({ respond: () => answer('1') });
  const { internals } = page;
  const callback = internals.transformCallback(() => {
    throw new Error('handler bug');
  }, true);
  const error = internals.transformCallback(() => {}, true);
  internals.postMessage({ cmd: 'plugin:test|once', callback, error, payload: {} });
  await settle();

  assert.equal(page.requests.length, 1);
  assert.equal(page.posted.length, 0);
  assert.equal(page.warnings.length, 0);
  assert.deepEqual(page.errors.map(([reported]) => reported.message), ['handler bug']);
});

test('a call whose headers cannot be built rejects instead of leaving its callbacks', async () => {
  const page = createPage();
  const call = page.internals.invoke('plugin:test|x', {}, { headers: { 'bad name': 'v' } });
  await assert.rejects(call, (error) => error.name === 'TypeError');
  assert.equal(page.internals.callbacks.size, 0);
  assert.equal(page.requests.length, 0);
  assert.deepEqual(plain(page.posted), []);
});
