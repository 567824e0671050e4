'use strict';
// A page that replaces built-ins once the bridge has loaded. The bridge keeps the ones it took
// when it loaded, so none of the page's replacements runs while a call goes out and its answer
// comes back: the page can neither read a call (each carries the invoke key) nor change it.

const test = require('node:test');
const assert = require('node:assert/strict');
const { createPage, answer, settle } = require('./harness');

// Replacements a page can make, each with why the bridge must not use it. In the sources,
// spy(name) makes a function and getter(object, key, name) a getter that only record their
// name; the record is checked to stay empty.
const replacements = [
  {
    name: 'fetch',
    source: 'window.fetch = spy("fetch");',
    reason: 'it would get every request with its headers',
  },
  {
    name: 'Headers and Response',
    source: 'window.Headers = spy("Headers"); window.Response = spy("Response");',
    reason: 'they build the request headers and read the answers',
  },
  {
    name: 'Headers methods',
    source: `for (const method of ['set', 'append', 'get', 'has', 'forEach', 'entries']) {
               Headers.prototype[method] = spy('Headers.' + method);
             }
             Headers.prototype[Symbol.iterator] = spy('Headers iterator');`,
    reason: 'fetch reads a Headers object it is given through its iterator',
  },
  {
    name: 'Response methods',
    source: `for (const method of ['json', 'text', 'arrayBuffer', 'blob']) {
               Response.prototype[method] = spy('Response.' + method);
             }
             getter(Response.prototype, 'headers', 'Response.headers');`,
    reason: 'they read the answers',
  },
  {
    name: 'JSON',
    source: 'JSON.stringify = spy("stringify"); JSON.parse = spy("parse");',
    reason: 'the post-message with the invoke key is written with it',
  },
  {
    name: 'toJSON',
    source: 'Object.prototype.toJSON = spy("toJSON");',
    reason: 'JSON.stringify offers every object it writes to toJSON, the message included',
  },
  {
    name: 'option getters',
    source: `for (const key of ['method', 'body', 'headers', 'signal', 'mode', 'credentials',
                 'cache', 'redirect', 'referrer', 'referrerPolicy', 'integrity', 'keepalive',
                 'duplex', 'priority', 'detail', 'bubbles', 'cancelable', 'composed']) {
               getter(Object.prototype, key, 'Object.prototype.' + key);
             }`,
    reason: 'fetch and events read their options through the prototype chain',
  },
  {
    name: 'string tag',
    source: 'getter(String.prototype, Symbol.toStringTag, "String tag");',
    reason: 'asking a string for its type tag hands the string over',
  },
  {
    name: 'String methods',
    source: `for (const method of ['split', 'indexOf', 'slice', 'trim', 'toLowerCase']) {
               String.prototype[method] = spy('String.' + method);
             }`,
    reason: 'the media type of an answer is read with them',
  },
  {
    name: 'Object',
    source: `Object.defineProperty = spy('defineProperty');
             Object.fromEntries = spy('fromEntries');
             Object.prototype.toString = spy('toString');
             Object.prototype.hasOwnProperty = spy('hasOwnProperty');`,
    reason: 'the bridge defines, tags and looks up with them',
  },
  {
    name: 'raw data',
    source: `Array.from = spy('Array.from'); Array.isArray = spy('Array.isArray');
             ArrayBuffer.isView = spy('isView');
             window.Uint8Array = spy('Uint8Array'); window.Uint32Array = spy('Uint32Array');`,
    reason: 'they tell raw data from JSON and convert it',
  },
  {
    name: 'random values',
    source: 'crypto.getRandomValues = spy("getRandomValues");',
    reason: 'it would choose the callback ids',
  },
  {
    name: 'promises',
    source: `Promise.prototype.then = spy('then');
             Promise.prototype.catch = spy('catch');
             getter(Promise.prototype, 'constructor', 'Promise.prototype.constructor');
             getter(Promise, Symbol.species, 'Promise species');
             window.Promise = spy('Promise');`,
    reason: 'answers pass through them from one step to the next',
  },
  {
    name: 'Map',
    source: `for (const method of ['get', 'set', 'delete', 'has', 'forEach']) {
               Map.prototype[method] = spy('Map.' + method);
             }
             window.Map = spy('Map');`,
    reason: 'the callback registry is a Map',
  },
  {
    name: 'encodeURIComponent',
    source: 'window.encodeURIComponent = spy("encodeURIComponent");',
    reason: 'it forms the ipc address',
  },
  {
    name: 'function calls',
    source: `Function.prototype.call = spy('call'); Function.prototype.apply = spy('apply');
             Function.prototype.bind = spy('bind');`,
    reason: 'the methods the bridge took are called without them',
  },
  {
    name: 'event raising',
    source: `window.dispatchEvent = spy('dispatchEvent'); window.CustomEvent = spy('CustomEvent');
             window.String = spy('String');`,
    reason: "window.ipc raises its event with them",
  },
];

// Installs the replacements of `source` in the page; returns the record of their calls.
function replaceBuiltins(page, source) {
  const called = [];
  page.window.__called = called;
  page.run(`(function () {
    const record = (name) => window.__called.push(name);
    const define = Object.defineProperty;
    const spy = (name) => function () { record(name); };
    const getter = (object, key, name) =>
      define(object, key, { get() { record(name); }, configurable: true });
    ${source}
  })()`);
  return called;
}

// The outcome of a call's promise, taken with the then of the page's own realm as it was
// before the page replaced anything.
function outcomeOf(promise, then) {
  return new Promise((resolve) => {
    Object.defineProperty(promise, 'constructor', { value: undefined });
    Reflect.apply(then, promise, [(value) => resolve({ value }), (error) => resolve({ error })]);
  });
}

const payload = { n: 1 };
const options = { headers: { 'X-Extra': 'yes' } };

for (const replacement of replacements) {
  test(`custom protocol, ${replacement.name} replaced: ${replacement.reason}`, async () => {
    const page = createPage({ respond: () => answer('{"echoed":true}') });
    const { names, invokeKey, ipcOrigin } = page.expected;
    const then = page.run('Promise.prototype.then');
    const called = replaceBuiltins(page, replacement.source);

    const call = page.internals.invoke('plugin:test|echo', payload, options);
    await settle();
    const { url, init } = page.requests[0];
    assert.equal(url, `${ipcOrigin}/plugin%3Atest%7Cecho`);
    assert.equal(init.method, 'POST');
    assert.equal(init.body, '{"n":1}');
    assert.equal(init.headers.get('Content-Type'), 'application/json');
    assert.equal(init.headers.get(names.invokeKeyHeader), invokeKey);
    assert.equal(init.headers.get('X-Extra'), 'yes');
    assert.deepEqual(await outcomeOf(call, then), { value: { echoed: true } });
    assert.deepEqual(called, []);
  });

  test(`post-message, ${replacement.name} replaced: ${replacement.reason}`, async () => {
    const page = createPage({
      gtkChannel: true,
      respond: () => { throw new TypeError('Load failed'); },
    });
    const { names, invokeKey } = page.expected;
    const then = page.run('Promise.prototype.then');
    const called = replaceBuiltins(page, replacement.source);

    const call = page.internals.invoke('plugin:test|echo', payload, options);
    await settle();
    assert.equal(page.posted.length, 1);
    const message = JSON.parse(page.posted[0]);
    assert.deepEqual(message, {
      cmd: 'plugin:test|echo',
      callback: message.callback,
      error: message.error,
      options: { headers: { 'X-Extra': 'yes' }, [names.customProtocolBlockedOption]: true },
      payload: { n: 1 },
      [names.invokeKeyField]: invokeKey,
    });
    assert.deepEqual(page.senders, [page.href]);
    page.run(`window.__CORVANE_INTERNALS__.runCallback(${message.callback}, "done")`);
    assert.deepEqual(await outcomeOf(call, then), { value: 'done' });
    assert.deepEqual(called, []);
  });
}

test('no listener of the page hears the event that carries a message to the host', async () => {
  const page = createPage({ gtkChannel: true, respond: () => { throw new TypeError('refused'); } });
  const heard = [];
  page.window.__heard = heard;
  page.run(`for (const capture of [true, false]) {
    window.addEventListener('velmora-ipc-message', (event) => {
      window.__heard.push(event.detail);
    }, capture);
  }`);

  page.internals.invoke('plugin:test|echo', payload);
  await settle();
  assert.equal(page.posted.length, 1);
  assert.ok(page.posted[0].includes(page.expected.names.invokeKeyField));
  assert.deepEqual(heard, []);

  // A message the page posts itself goes to the host the same way, and is not heard either.
  page.run('window.ipc.postMessage("from the page")');
  assert.deepEqual(page.posted.slice(1), ['from the page']);
  assert.deepEqual(heard, []);
});
