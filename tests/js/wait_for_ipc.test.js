'use strict';
// Calls made before the bridge's ipc entry point exists wait for it and go out exactly once.

const test = require('node:test');
const assert = require('node:assert/strict');
const { createPage, rendered } = require('./harness');

test('queued calls are sent once, in order, when ipc appears', () => {
  // The core without the ipc dispatcher: ipc is missing until the test adds it.
  const page = createPage({ scripts: ['bootstrap.js', 'invoke.js', 'core.js'] });
  page.internals.invoke('plugin:test|first');
  page.internals.invoke('plugin:test|second');
  assert.equal(page.timers.live, 1, 'one wait serves every queued call');
  assert.deepEqual(page.timers.delays, [50]);

  page.timers.tick();
  page.timers.tick();
  assert.equal(page.requests.length, 0);

  page.run(rendered('linux', 'pattern.js'));
  page.run(rendered('linux', 'ipc_dispatcher.js'));
  page.timers.tick();
  const commandOf = (request) => decodeURIComponent(request.url.split('/').pop());
  const sent = () => page.requests.map(commandOf);
  assert.deepEqual(sent(), ['plugin:test|first', 'plugin:test|second']);
  assert.equal(page.timers.live, 0, 'the wait stops');

  page.timers.tick();
  page.internals.invoke('plugin:test|third');
  assert.deepEqual(sent(), ['plugin:test|first', 'plugin:test|second', 'plugin:test|third']);
  assert.equal(page.timers.live, 0, 'with ipc present a call goes out at once');
});
