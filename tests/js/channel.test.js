'use strict';
// Channel ordering on the page (the page API's Channel): messages handed on in index order
// whatever order they arrive in, parked messages fetched from the host, and the channel
// finished once the end marker and everything before it have arrived.

const test = require('node:test');
const assert = require('node:assert/strict');
const { createPage, answer, settle, plain } = require('./harness');

// A channel of the page API, recording what its handler receives.
function openChannel(page, handler = () => {}) {
  const received = [];
  const channel = new page.window.__CORVANE__.core.Channel((message) => {
    received.push(message);
    handler(message);
  });
  return { id: channel.id, received };
}

// Deliveries written as the host writes them: a number is a message index, 'end:N' an end
// marker after N messages.
function deliver(page, id, step) {
  const text = String(step).startsWith('end:')
    ? `{ end: true, index: ${step.slice(4)} }`
    : `{ message: "m${step}", index: ${step} }`;
  page.run(`window.__CORVANE_INTERNALS__.runCallback(${id}, ${text})`);
}

const orders = [
  { name: 'in order', steps: [0, 1, 2, 'end:3'] },
  { name: 'a late parked message', steps: [1, 2, 0, 'end:3'] },
  { name: 'reversed', steps: [2, 1, 0, 'end:3'] },
  { name: 'end marker before the last message', steps: [0, 2, 'end:3', 1] },
  { name: 'end marker first', steps: ['end:3', 2, 1, 0] },
];

for (const order of orders) {
  test(`channel messages arrive ${order.name}`, () => {
    const page = createPage();
    const { id, received } = openChannel(page);
    for (const [position, step] of order.steps.entries()) {
      deliver(page, id, step);
      const last = position === order.steps.length - 1;
      assert.equal(page.internals.callbacks.has(id), !last, `open after step ${position}`);
    }
    assert.deepEqual(received, ['m0', 'm1', 'm2']);
    assert.equal(page.warnings.length, 0);
  });
}

test('a channel that sent nothing finishes on its end marker at once', () => {
  const page = createPage();
  const { id, received } = openChannel(page);
  deliver(page, id, 'end:0');
  assert.equal(page.internals.callbacks.has(id), false);
  assert.deepEqual(received, []);
});

test('a handler that throws keeps the order of the messages after it', () => {
  const page = createPage();
  const { id, received } = openChannel(page, (message) => {
    if (message === 'm0') throw new Error('handler bug');
  });
  deliver(page, id, 1);
  assert.throws(() => deliver(page, id, 0), /handler bug/);
  deliver(page, id, 2);
  deliver(page, id, 'end:3');
  assert.deepEqual(received, ['m0', 'm1', 'm2']);
  assert.equal(page.internals.callbacks.has(id), false);
});

// The host's fetch script for a message parked under a data id, as the host evaluates it.
function deliverParked(page, id, dataId, index) {
  page.run(`window.__CORVANE_INTERNALS__.invoke('plugin:__CORVANE_CHANNEL__|fetch', null, ` +
    `{ headers: { 'Corvane-Channel-Id': '${dataId}' } }).then((response) => ` +
    `window.__CORVANE_INTERNALS__.runCallback(${id}, { message: response, index: ${index} }))` +
    '.catch(console.error)');
}

test('a parked message fetched after later ones keeps its place, and the end waits for it', async () => {
  let release = null;
  const page = createPage({
    respond: (url, init) => new Promise((resolve) => {
      const dataId = new Headers(init.headers).get('Corvane-Channel-Id');
      release = () => resolve(answer(JSON.stringify(`parked ${dataId}`)));
    }),
  });
  const { id, received } = openChannel(page);
  deliver(page, id, 0);
  deliverParked(page, id, 7, 1);
  deliver(page, id, 2);
  deliver(page, id, 'end:3');
  await settle();
  assert.deepEqual(received, ['m0']);
  assert.equal(page.internals.callbacks.has(id), true);
  assert.match(page.requests.at(-1).url, /plugin%3A__CORVANE_CHANNEL__%7Cfetch$/);
  release();
  await settle();
  await settle();
  assert.deepEqual(received, ['m0', 'parked 7', 'm2']);
  assert.equal(page.internals.callbacks.has(id), false);
});

test('a batch of messages in one script reaches the callback once each, in order, past a throwing handler', async () => {
  const page = createPage({
    respond: (url, init) => {
      const dataId = new Headers(init.headers).get('Corvane-Channel-Id');
      return answer(JSON.stringify(`parked ${dataId}`));
    },
  });
  const { channel, script } = page.expected.channelBatch;
  const deliveries = [];
  page.internals.callbacks.set(channel, (delivery) => {
    deliveries.push(delivery);
    if (delivery.index === 0) throw new Error('handler bug');
  });
  page.run(script);
  // The parked message is not in the script's list: it comes by its own fetch.
  assert.deepEqual(plain(deliveries), [
    { message: 'm0', index: 0 },
    { message: 'm2', index: 2 },
    { message: { m: 3 }, index: 3 },
  ]);
  await settle();
  await settle();
  assert.deepEqual(plain(deliveries.at(-1)), { message: 'parked 0', index: 1 });
  assert.equal(deliveries.length, 4);
});
