'use strict';
// The globals and bridge members the scripts define, the constants rendered into them, and
// the freezing of the pattern and (when configured) of Object.prototype.

const test = require('node:test');
const assert = require('node:assert/strict');
const { profiles, createPage, rendered, template, answer, settle, plain } = require('./harness');

function assertValueOnly(object, name) {
  const descriptor = Object.getOwnPropertyDescriptor(object, name);
  assert.ok(descriptor, `${name} is defined`);
  const { writable, enumerable, configurable } = descriptor;
  assert.deepEqual({ writable, enumerable, configurable },
    { writable: false, enumerable: false, configurable: false }, name);
}

test('globals and bridge members are read-only, hidden and fixed', () => {
  const page = createPage();
  const { names } = page.expected;
  for (const name of [
    names.isCorvaneGlobal,
    names.internalsGlobal,
    names.eventPluginInternalsGlobal,
    names.eventDispatchGlobal,
  ]) {
    assertValueOnly(page.window, name);
  }
  const members = ['plugins', 'postMessage', 'metadata', '__CORVANE_PATTERN__', 'ipc',
    'convertFileSrc', 'transformCallback', 'unregisterCallback', 'runCallback', 'callbacks',
    'invoke', 'adoptDocument', 'isDocument'];
  for (const name of members) assertValueOnly(page.internals, name);
  assertValueOnly(page.internals.plugins, 'path');
  assert.equal(page.window[names.isCorvaneGlobal], true);

  // Page code cannot swap the bridge or its entry points.
  page.run(`window.${names.internalsGlobal} = {}; window.${names.internalsGlobal}.invoke = null;`);
  assert.equal(page.window[names.internalsGlobal], page.internals);
  assert.equal(typeof page.internals.invoke, 'function');
});

test('the bootstrap script keeps a bridge object the page already has', () => {
  const page = createPage({ scripts: [] });
  page.run('window.__CORVANE_INTERNALS__ = { kept: true };');
  page.run(rendered('linux', 'bootstrap.js'));
  assert.equal(page.window.__CORVANE_INTERNALS__.kept, true);
  assert.equal(page.window.isCorvane, true);
});

for (const profile of profiles) {
  test(`${profile}: path constants and metadata carry the rendered values`, () => {
    const page = createPage({ profile });
    const { sep, delimiter, windowLabel, webviewLabel } = page.expected;
    assert.deepEqual(plain(page.internals.plugins.path), { sep, delimiter });
    assert.deepEqual(plain(page.internals.metadata), {
      currentWindow: { label: windowLabel },
      currentWebview: { label: webviewLabel },
    });
  });
}

test('the Windows profile has a backslash separator and a semicolon delimiter', () => {
  const page = createPage({ profile: 'windows' });
  assert.deepEqual(plain(page.internals.plugins.path), { sep: '\\', delimiter: ';' });
});

test('the pattern is brownfield and frozen, and ipc is a frozen function', () => {
  const page = createPage();
  assert.deepEqual(plain(page.internals.__CORVANE_PATTERN__), { pattern: 'brownfield' });
  assert.ok(Object.isFrozen(page.internals.__CORVANE_PATTERN__));
  assert.ok(Object.isFrozen(page.internals.ipc));
});

test('deep freeze reaches every nested object, array and function, cycles included', () => {
  const page = createPage({ scripts: ['bootstrap.js'] });
  const pattern = `(function () {
    const value = { pattern: 'brownfield', nested: { list: [{ deep: {} }], fn: function () {} } };
    value.nested.fn.extra = { inner: {} };
    value.nested.back = value;
    return value;
  })()`;
  page.run(template('pattern.js').replace('__TEMPLATE_pattern__', pattern));
  const value = page.internals.__CORVANE_PATTERN__;
  const reached = [value, value.nested, value.nested.list, value.nested.list[0],
    value.nested.list[0].deep, value.nested.fn, value.nested.fn.extra, value.nested.fn.extra.inner];
  for (const object of reached) assert.ok(Object.isFrozen(object));
});

test('Object.prototype is frozen only when the setting is on, and calls still work', async () => {
  const withoutFreeze = createPage({ scripts: ['bootstrap.js', 'invoke.js', 'init_wrapper.js'] });
  assert.equal(withoutFreeze.run('Object.isFrozen(Object.prototype)'), false);

  const page = createPage({
    scripts: ['bootstrap.js', 'invoke.js', 'metadata.js', 'init_wrapper_frozen.js'],
    respond: () => answer('{"ok":1}'),
  });
  assert.equal(page.run('Object.isFrozen(Object.prototype)'), true);
  const result = page.internals.invoke('plugin:app|version');
  await settle();
  assert.deepEqual(plain(await result), { ok: 1 });
});
