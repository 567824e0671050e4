'use strict';
// Sending calls over the custom protocol: the address, the request headers, the payload
// encoding and the reading of answers.

const test = require('node:test');
const assert = require('node:assert/strict');
const { profiles, createPage, answer, settle, plain } = require('./harness');

// The bytes of a body that fetch sends as bytes (an ArrayBuffer or a view of one); anything
// else would go out as text.
function bytesOf(body) {
  if (ArrayBuffer.isView(body)) {
    return Array.from(new Uint8Array(body.buffer, body.byteOffset, body.byteLength));
  }
  assert.equal(Object.prototype.toString.call(body), '[object ArrayBuffer]');
  return Array.from(new Uint8Array(body));
}

for (const profile of profiles) {
  test(`${profile}: a command name becomes one percent-encoded path segment`, () => {
    const page = createPage({ profile });
    page.internals.invoke('plugin:event|listen', {});
    assert.equal(page.requests[0].url, `${page.expected.ipcOrigin}/plugin%3Aevent%7Clisten`);
    assert.equal(page.requests[0].init.method, 'POST');
  });

  test(`${profile}: convertFileSrc encodes the whole path on the profile's scheme form`, () => {
    const page = createPage({ profile });
    const { internals, expected } = page;
    const file = 'C:\\Users\\me/a b?#%.png';
    const encoded = 'C%3A%5CUsers%5Cme%2Fa%20b%3F%23%25.png';
    assert.equal(internals.convertFileSrc(file), `${expected.assetOrigin}/${encoded}`);
    assert.equal(internals.convertFileSrc(file, 'ipc'), `${expected.ipcOrigin}/${encoded}`);
  });

  test(`${profile}: the https setting changes the scheme address where the form has one`, () => {
    const page = createPage({
      profile,
      scripts: ['bootstrap.js', 'invoke.js', 'pattern.js', 'ipc_dispatcher.js', 'core_https.js'],
    });
    page.internals.invoke('plugin:app|version');
    assert.equal(page.requests[0].url, `${page.expected.ipcOriginHttps}/plugin%3Aapp%7Cversion`);
  });
}

test('a call carries its callback ids, the invoke key and the caller\'s extra headers', () => {
  const page = createPage();
  const { names, invokeKey } = page.expected;
  page.internals.invoke('plugin:window|set_title', { value: 't' }, {
    headers: { 'X-Extra': 'yes', 'Content-Type': 'text/evil', [names.invokeKeyHeader]: 'forged' },
  });
  const headers = page.requests[0].init.headers;
  assert.equal(headers.get('X-Extra'), 'yes');
  assert.equal(headers.get('Content-Type'), 'application/json');
  assert.equal(headers.get(names.invokeKeyHeader), invokeKey);
  for (const name of [names.callbackHeader, names.errorHeader]) {
    assert.match(headers.get(name), /^\d+$/);
    assert.ok(page.internals.callbacks.has(Number(headers.get(name))), name);
  }
  assert.equal(page.requests[0].init.body, '{"value":"t"}');
});

test('invoke without a payload sends "{}"', () => {
  const page = createPage();
  page.internals.invoke('plugin:app|version');
  assert.equal(page.requests[0].init.body, '{}');
  assert.equal(page.requests[0].init.headers.get('Content-Type'), 'application/json');
});

// Payloads built in the page; `bytes` for raw bodies, `json` for JSON text.
const payloads = [
  { name: 'Uint8Array', source: 'new Uint8Array([1, 2, 255])', bytes: [1, 2, 255] },
  { name: 'ArrayBuffer', source: 'new Uint8Array([9, 8]).buffer', bytes: [9, 8] },
  { name: 'DataView', source: 'new DataView(new Uint8Array([0, 7, 6]).buffer, 1)', bytes: [7, 6] },
  { name: 'Map', source: "new Map([['a', 1], ['b', [true]]])", json: '{"a":1,"b":[true]}' },
  {
    name: 'nested byte values',
    source: `({ bytes: new Uint8Array([1, 2]), buffer: new Uint8Array([3]).buffer,
               map: new Map([["k", "v"]]) })`,
    json: '{"bytes":[1,2],"buffer":[3],"map":{"k":"v"}}',
  },
  {
    name: 'byte values inside arrays and prototype-less objects',
    source: `Object.assign(Object.create(null), { list: [new Map([["k", 1]]), new Uint8Array([4])],
               inner: Object.assign(Object.create(null), { buffer: new Uint8Array([5]).buffer }) })`,
    json: '{"list":[{"k":1},[4]],"inner":{"buffer":[5]}}',
  },
  {
    name: 'serialization hook',
    source: '({ size: { __CORVANE_TO_IPC_KEY__() { return { Logical: { width: 1 } }; } } })',
    json: '{"size":{"Logical":{"width":1}}}',
  },
];

for (const payload of payloads) {
  test(`payload over the custom protocol: ${payload.name}`, () => {
    const page = createPage();
    page.internals.invoke('plugin:test|echo', page.run(payload.source));
    const { body, headers } = page.requests[0].init;
    if (payload.bytes) {
      assert.equal(headers.get('Content-Type'), 'application/octet-stream');
      assert.deepEqual(bytesOf(body), payload.bytes);
    } else {
      assert.equal(headers.get('Content-Type'), 'application/json');
      assert.equal(body, payload.json);
    }
  });
}

// An array payload is raw data passed on unchanged: the custom protocol hands the array itself
// to fetch (which sends its text), the post-message transport writes it into the message's
// JSON. Neither turns it into bytes, so no value is cut down to a byte on the way.
const arrayPayloads = [
  { source: '[1, 2, 255]', text: '1,2,255', reason: 'byte values' },
  { source: '[256, -1, 3.5]', text: '256,-1,3.5', reason: 'values no byte can hold' },
  { source: '["a", null, true]', text: 'a,,true', reason: 'values of any kind' },
  { source: '[]', text: '', reason: 'an empty array' },
];

for (const payload of arrayPayloads) {
  test(`an array payload goes unchanged over both transports: ${payload.reason}`, async () => {
    const page = createPage();
    const array = page.run(payload.source);
    page.internals.invoke('plugin:test|echo', array);
    const { body, headers } = page.requests[0].init;
    assert.equal(body, array, 'fetch gets the very array');
    assert.equal(headers.get('Content-Type'), 'application/octet-stream');
    const sent = await new Request('http://ipc.test/', { method: 'POST', body }).text();
    assert.equal(sent, payload.text, 'what fetch sends of it');

    const fallback = createPage({ respond: () => { throw new TypeError('Load failed'); } });
    fallback.internals.invoke('plugin:test|echo', fallback.run(payload.source));
    await settle();
    assert.deepEqual(JSON.parse(fallback.posted[0]).payload, plain(array));
  });
}

test('the serialization hook name is the one the host and the page library use', () => {
  const page = createPage();
  page.internals.invoke('plugin:test|echo',
    page.run(`({ v: { ${page.expected.names.serializeHook}: () => 'hooked' } })`));
  assert.equal(page.requests[0].init.body, '{"v":"hooked"}');
});

// Answers as the host sends them, and what the caller's promise settles with.
const answers = [
  { type: 'application/json', response: 'ok', body: '{"a":[1,2]}', resolves: { a: [1, 2] } },
  { type: 'application/json; charset=utf-8', response: 'ok', body: '[true]', resolves: [true] },
  { type: 'Application/JSON', response: 'ok', body: '5', resolves: 5 },
  { type: 'text/plain', response: 'ok', body: 'hello', resolves: 'hello' },
  { type: 'text/plain,application/json', response: 'ok', body: '{x', resolves: '{x' },
  { type: 'application/octet-stream', response: 'ok', body: new Uint8Array([4, 5]), bytes: [4, 5] },
  { type: 'image/png', response: 'ok', body: new Uint8Array([6]), bytes: [6] },
  { type: 'application/json', response: 'error', body: '"not allowed"', rejects: 'not allowed' },
  { type: 'text/plain', response: null, body: 'bad request', rejects: 'bad request' },
];

for (const a of answers) {
  const marked = a.response || 'no response header';
  test(`answer read by content type: ${a.type}, ${marked}`, async () => {
    const headers = { 'Content-Type': a.type };
    if (a.response) headers['Corvane-Response'] = a.response;
    const page = createPage({ respond: () => new Response(a.body, { headers }) });
    const call = page.internals.invoke('plugin:test|answer');
    const settled = call.then((value) => ({ value }), (error) => ({ error }));
    await settle();
    const outcome = await settled;
    if (a.rejects !== undefined) {
      assert.deepEqual(outcome, { error: a.rejects });
    } else if (a.bytes) {
      assert.equal(Object.prototype.toString.call(outcome.value), '[object ArrayBuffer]');
      assert.deepEqual(bytesOf(outcome.value), a.bytes);
    } else {
      assert.deepEqual(plain(outcome.value), a.resolves);
    }
    assert.equal(page.warnings.length, 0);
  });
}
