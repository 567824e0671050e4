'use strict';
// The page half of events: the dispatch function the host calls and unregisterListener.

const test = require('node:test');
const assert = require('node:assert/strict');
const { createPage, plain } = require('./harness');

// Registers a page listener the way the host's listen script does: a registry without
// prototype, an entry per event name without prototype, a reconfigurable property per id.
function registerListener(page, event, eventId, handlerId, target = { kind: 'Any' }) {
  const registry = page.expected.names.listenerRegistryGlobal;
  page.run(`(function () {
    if (!Object.prototype.hasOwnProperty.call(window, '${registry}')) {
      Object.defineProperty(window, '${registry}', { value: Object.create(null) });
    }
    const listeners = window['${registry}'];
    if (!('${event}' in listeners)) {
      Object.defineProperty(listeners, '${event}', { value: Object.create(null) });
    }
    Object.defineProperty(listeners['${event}'], '${eventId}', {
      value: { target: ${JSON.stringify(target)}, handlerId: ${handlerId} },
      configurable: true,
    });
  })()`);
}

// What the host evaluates to deliver an event.
function deliver(page, event, payload, ids) {
  const dispatch = page.expected.names.eventDispatchGlobal;
  const eventObject = `{event: '${event}', payload: ${JSON.stringify(payload)}}`;
  page.run(`(function () { const fn = window['${dispatch}']; ` +
    `fn && fn(${eventObject}, ${JSON.stringify(ids)}) })()`);
}

function handlerLog(page) {
  const log = [];
  const handler = (name) => page.internals.transformCallback((event) => {
    log.push({ handler: name, id: event.id, event: event.event, payload: plain(event.payload) });
    log.objects = (log.objects || []).concat([event]);
  });
  return { log, handler };
}

test('an event reaches the listed listeners in the given order, each with its own id', () => {
  const page = createPage();
  const { log, handler } = handlerLog(page);
  registerListener(page, 'corvane://resize', 0, handler('a'));
  registerListener(page, 'corvane://resize', 1, handler('b'), { kind: 'Window', label: 'main' });
  registerListener(page, 'other', 2, handler('c'));

  deliver(page, 'corvane://resize', { width: 3, height: 4 }, [1, 7, 0, 2]);
  assert.deepEqual(plain(log), [
    { handler: 'b', id: 1, event: 'corvane://resize', payload: { width: 3, height: 4 } },
    { handler: 'a', id: 0, event: 'corvane://resize', payload: { width: 3, height: 4 } },
  ]);
  assert.equal(log.objects[0], log.objects[1], 'one event object for all listeners');
  assert.equal(page.warnings.length, 0);
});

test('an event without page listeners, or before any registry exists, does nothing', () => {
  const page = createPage();
  deliver(page, 'corvane://focus', null, [0, 1]);
  registerListener(page, 'corvane://blur', 0, page.internals.transformCallback(() => {
    throw new Error('must not run');
  }));
  deliver(page, 'corvane://focus', null, [0]);
  deliver(page, 'corvane://blur', null, []);
  assert.equal(page.warnings.length, 0);
});

test('unregisterListener drops the handler but keeps the registry entry', () => {
  const page = createPage();
  const { names } = page.expected;
  const { log, handler } = handlerLog(page);
  const handlerId = handler('a');
  registerListener(page, 'app-event', 5, handlerId);

  page.window[names.eventPluginInternalsGlobal].unregisterListener('app-event', 5);
  assert.equal(page.internals.callbacks.has(handlerId), false);
  assert.equal(page.window[names.listenerRegistryGlobal]['app-event'][5].handlerId, handlerId);

  // A late delivery to that id finds no callback: a warning, no call.
  deliver(page, 'app-event', 1, [5]);
  assert.deepEqual(log, []);
  assert.equal(page.warnings.length, 1);
});

test('unregisterListener for unknown names and ids changes nothing', () => {
  const page = createPage();
  const { names } = page.expected;
  const { unregisterListener } = page.window[names.eventPluginInternalsGlobal];
  const kept = page.internals.transformCallback(() => {});
  unregisterListener('no-registry-yet', 0);
  registerListener(page, 'known', 0, kept);
  unregisterListener('known', 1);
  unregisterListener('unknown', 0);
  assert.equal(page.internals.callbacks.has(kept), true);
});
