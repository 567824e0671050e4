'use strict';
// Channel ordering on the page: messages handed on in index order whatever order they arrive
// in, and the channel finished once the end marker and everything before it have arrived.

const test = require('node:test');
const assert = require('node:assert/strict');
const vm = require('node:vm');
const { createPage, template } = require('./harness');

// A channel as the page library will build it: the dispatcher registered as a lasting
// callback that unregisters itself when the channel finishes.
function openChannel(page) {
  const received = [];
  page.run(template('channel_dispatcher.js'));
  const create = page.run('createChannelDispatcher');
  let id = null;
  id = page.internals.transformCallback(
    create((message) => received.push(message), () => page.internals.unregisterCallback(id)),
  );
  return { id, received };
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
  const source = `${template('channel_dispatcher.js')}; createChannelDispatcher`;
  const create = vm.runInNewContext(source);
  const received = [];
  let finished = 0;
  const dispatch = create((message) => {
    received.push(message);
    if (message === 'm0') throw new Error('handler bug');
  }, () => { finished += 1; });

  dispatch({ message: 'm1', index: 1 });
  assert.throws(() => dispatch({ message: 'm0', index: 0 }), /handler bug/);
  dispatch({ message: 'm2', index: 2 });
  dispatch({ end: true, index: 3 });
  assert.deepEqual(received, ['m0', 'm1', 'm2']);
  assert.equal(finished, 1);
});
