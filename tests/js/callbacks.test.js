'use strict';
// The callback registry: ids, one-shot wrappers, the warning for unknown ids, and the
// registry left behind by a call.

const test = require('node:test');
const assert = require('node:assert/strict');
const { createPage, answer, settle, plain } = require('./harness');

test('callback ids are unsigned 32-bit numbers from the random source', () => {
  const highest = createPage({ random: (array) => array.fill(0xffffffff) });
  assert.equal(highest.internals.transformCallback(() => {}), 4294967295);

  const page = createPage();
  for (let i = 0; i < 200; i += 1) {
    const id = page.internals.transformCallback(() => {});
    assert.ok(Number.isInteger(id) && id >= 0 && id <= 4294967295, `id ${id}`);
  }
});

test('a one-shot callback is removed before it runs; a lasting one stays', () => {
  const page = createPage();
  const { internals } = page;
  const seen = [];
  const once = internals.transformCallback((data) => {
    seen.push(['once', data, internals.callbacks.has(once)]);
    return 'result';
  }, true);
  const lasting = internals.transformCallback((data) => seen.push(['lasting', data]));

  assert.equal(internals.runCallback(once, 1), 'result');
  internals.runCallback(lasting, 2);
  internals.runCallback(lasting, 3);
  assert.deepEqual(seen, [['once', 1, false], ['lasting', 2], ['lasting', 3]]);
  assert.equal(internals.callbacks.has(once), false);
  assert.equal(internals.callbacks.has(lasting), true);

  internals.unregisterCallback(lasting);
  assert.equal(internals.callbacks.size, 0);
});

test('a callback registered without a function runs as a no-op', () => {
  const page = createPage();
  const id = page.internals.transformCallback(undefined, true);
  assert.equal(page.internals.runCallback(id, 'data'), undefined);
  assert.equal(page.internals.callbacks.has(id), false);
});

test('running an unknown id only warns', () => {
  const page = createPage();
  assert.equal(page.internals.runCallback(12345, { late: true }), undefined);
  assert.equal(page.warnings.length, 1);
  assert.match(page.warnings[0][0], /^\[CORVANE\] Couldn't find callback id 12345\b/);
  assert.match(page.warnings[0][0], /reloaded/);
});

const outcomes = [
  { name: 'success', headers: { 'Corvane-Response': 'ok' }, body: '{"value":7}', resolves: true },
  { name: 'error', headers: { 'Corvane-Response': 'error' }, body: '"refused"', resolves: false },
];

for (const outcome of outcomes) {
  test(`after the ${outcome.name} callback of a call neither of its ids remains`, async () => {
    const page = createPage({ respond: () => answer(outcome.body, outcome.headers) });
    const call = page.internals.invoke('plugin:app|version');
    const headers = page.requests[0].init.headers;
    const ids = [headers.get('Corvane-Callback'), headers.get('Corvane-Error')].map(Number);
    assert.deepEqual(ids.map((id) => page.internals.callbacks.has(id)), [true, true]);

    const settling = call.then((value) => ['resolved', value], (error) => ['rejected', error]);
    await settle();
    const settled = await settling;
    const expectedValue = JSON.parse(outcome.body);
    assert.deepEqual(plain(settled), [outcome.resolves ? 'resolved' : 'rejected', expectedValue]);
    assert.equal(page.internals.callbacks.size, 0);
    assert.equal(page.warnings.length, 0);
  });
}

// The host binds each delivery to the document it was made for; a document takes only those
// bound to the token it adopted last, whatever ids they name.
test('a delivery runs only in the document whose adopted token it carries', () => {
  const page = createPage();
  const binding = page.expected.documentBinding;
  page.run('window.delivered = []');
  const steps = [
    [binding.bound_to_first, [], 'before any adoption nothing is delivered'],
    [binding.adopt_first, [], 'the host heard of the commit'],
    [binding.bound_to_first, ['first'], 'made for this document: delivered'],
    [binding.bound_to_second, ['first'], 'made for another document: dropped'],
    [binding.adopt_second, ['first'], 'back from the back-forward cache under a new token'],
    [binding.bound_to_first, ['first'], 'made before it went away: dropped'],
    [binding.bound_to_second, ['first', 'second'], 'made since it came back: delivered'],
  ];
  for (const [script, delivered, reason] of steps) {
    page.run(script);
    assert.deepEqual(plain(page.window.delivered), delivered, reason);
  }
  assert.equal(page.warnings.length, 0, 'a dropped delivery names no callback id');
});
