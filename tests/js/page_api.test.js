'use strict';
// What the page API does on the page beyond forming calls: how it is installed, size and
// position conversions, channels, one-shot listeners, close requests and local handle events.

const test = require('node:test');
const assert = require('node:assert/strict');
const vm = require('node:vm');
const { rendered, settle, plain } = require('./harness');
const { mockedApi, hostedApi } = require('./page_api_harness');

const NAMESPACES = ['app', 'core', 'dpi', 'event', 'image', 'menu', 'mocks', 'path', 'tray',
  'webview', 'webviewWindow', 'window'];

test('the core bundle makes a writable __CORVANE__ of frozen namespaces without prototype', () => {
  const { context, api } = hostedApi();
  assert.equal(context.__CORVANE_IIFE__, api);
  const descriptor = Object.getOwnPropertyDescriptor(context, '__CORVANE__');
  assert.equal(descriptor.writable, true);
  for (const name of NAMESPACES) {
    assert.ok(Object.isFrozen(api[name]), `${name} frozen`);
    assert.equal(Object.getPrototypeOf(api[name]), null, `${name} without prototype`);
  }
});

test('the shell namespace is read-only and frozen', () => {
  const { context, api } = hostedApi();
  const descriptor = Object.getOwnPropertyDescriptor(api, 'shell');
  assert.equal(descriptor.writable, false);
  assert.equal(descriptor.configurable, false);
  assert.ok(Object.isFrozen(api.shell));
  assert.throws(() => { context.__CORVANE__.shell = 'replaced'; }, /read only/);
});

test('the shell bundle defines nothing in a page without __CORVANE__', () => {
  const context = {};
  context.window = context;
  vm.createContext(context);
  vm.runInContext(rendered('linux', 'corvane_shell.js'), context);
  assert.equal('__CORVANE__' in context, false);
  assert.equal('shell' in context, false);
});

test('the bundles are the last bridge entries of the script list, core then shell', () => {
  const list = JSON.parse(rendered('linux', 'page_scripts.json'));
  const sources = list.map((entry) => entry.source);
  assert.equal(sources.at(-2), rendered('linux', 'corvane_core.js'));
  assert.equal(sources.at(-1), rendered('linux', 'corvane_shell.js'));
  assert.ok(list.at(-1).mainFrameOnly && list.at(-2).mainFrameOnly);
});

test('what works without the host: current handles, constants, file addresses', () => {
  const { api, calls, page } = hostedApi();
  assert.equal(api.window.getCurrentWindow().label, page.expected.windowLabel);
  assert.equal(api.webview.getCurrentWebview().label, page.expected.webviewLabel);
  assert.equal(api.webview.getCurrentWebview().window.label, page.expected.windowLabel);
  assert.equal(api.path.sep(), page.expected.sep);
  assert.equal(api.path.delimiter(), page.expected.delimiter);
  assert.equal(api.core.convertFileSrc('a b'), `${page.expected.assetOrigin}/a%20b`);
  assert.equal(api.core.isCorvane(), true);
  assert.equal(api.core.SERIALIZE_TO_IPC_FN, page.expected.names.serializeHook);
  assert.deepEqual(calls, []);
});

// Conversions: [what, the value, the expected plain value].
const conversions = [
  ['logical size to physical', (d) => new d.LogicalSize(100, 50).toPhysical(1.5), { type: 'Physical', width: 150, height: 75 }],
  ['physical size to logical', (d) => new d.PhysicalSize(300, 150).toLogical(2), { type: 'Logical', width: 150, height: 75 }],
  ['logical position to physical', (d) => new d.LogicalPosition(-4, 8).toPhysical(2), { type: 'Physical', x: -8, y: 16 }],
  ['physical position to logical', (d) => new d.PhysicalPosition(9, 3).toLogical(3), { type: 'Logical', x: 3, y: 1 }],
  ['a size from one object', (d) => new d.PhysicalSize({ width: 1, height: 2 }), { type: 'Physical', width: 1, height: 2 }],
  ['a size from a wrapped object', (d) => new d.LogicalSize({ Logical: { width: 3, height: 4 } }), { type: 'Logical', width: 3, height: 4 }],
  ['a position from a wrapped object', (d) => new d.PhysicalPosition({ Physical: { x: 5, y: 6 } }), { type: 'Physical', x: 5, y: 6 }],
  ['Size keeps a size of the asked type', (d) => new d.Size(new d.LogicalSize(7, 8)).toLogical(2), { type: 'Logical', width: 7, height: 8 }],
  ['Size converts one of the other type', (d) => new d.Size(new d.LogicalSize(7, 8)).toPhysical(2), { type: 'Physical', width: 14, height: 16 }],
  ['Position keeps a position of the asked type', (d) => new d.Position(new d.PhysicalPosition(1, 2)).toPhysical(4), { type: 'Physical', x: 1, y: 2 }],
  ['Position converts one of the other type', (d) => new d.Position(new d.PhysicalPosition(8, 4)).toLogical(4), { type: 'Logical', x: 2, y: 1 }],
];

for (const [name, make, expected] of conversions) {
  test(`dpi: ${name}`, () => {
    const { api } = mockedApi();
    const value = make(api.dpi);
    assert.deepEqual({ ...value }, expected);
  });
}

test('dpi values are written bare, Size and Position wrapped by their type', () => {
  const { api } = mockedApi();
  const d = api.dpi;
  const hook = api.core.SERIALIZE_TO_IPC_FN;
  assert.deepEqual(plain(new d.LogicalSize(1, 2)[hook]()), { width: 1, height: 2 });
  assert.deepEqual(plain(new d.PhysicalPosition(1, 2)[hook]()), { x: 1, y: 2 });
  assert.deepEqual(plain(new d.Size(new d.PhysicalSize(1, 2))[hook]()), { Physical: { width: 1, height: 2 } });
  assert.deepEqual(plain(new d.Position(new d.LogicalPosition(1, 2))[hook]()), { Logical: { x: 1, y: 2 } });
});

test('window results become physical values and monitors typed records', async () => {
  const record = { name: 'd', scaleFactor: 2, position: { x: 1, y: 2 }, size: { width: 3, height: 4 },
    workArea: { position: { x: 5, y: 6 }, size: { width: 7, height: 8 } } };
  const { api } = mockedApi({ answers: {
    'plugin:window|inner_size': { width: 800, height: 600 },
    'plugin:window|outer_position': { x: -1, y: 2 },
    'plugin:window|current_monitor': record,
    'plugin:window|primary_monitor': null,
  } });
  const win = api.window.getCurrentWindow();
  const size = await win.innerSize();
  assert.ok(size instanceof api.dpi.PhysicalSize);
  assert.deepEqual({ ...size }, { type: 'Physical', width: 800, height: 600 });
  assert.ok((await win.outerPosition()) instanceof api.dpi.PhysicalPosition);
  const monitor = await api.window.currentMonitor();
  assert.ok(monitor.position instanceof api.dpi.PhysicalPosition);
  assert.ok(monitor.workArea.size instanceof api.dpi.PhysicalSize);
  assert.deepEqual(plain(monitor), record);
  assert.equal(await api.window.primaryMonitor(), null);
});

test('a Channel is written as its channel value', () => {
  const { api } = mockedApi();
  const channel = new api.core.Channel();
  assert.equal(JSON.stringify({ c: channel }), `{"c":"__CHANNEL__:${channel.id}"}`);
});

// Registers a listener in the page registry as the host's listen script does.
function registerAsHost(page, event, eventId, handlerId) {
  page.run(`(function () {
    const registry = window.__internal_unstable_listeners_object_id__ ||
      Object.defineProperty(window, '__internal_unstable_listeners_object_id__',
        { value: Object.create(null) }).__internal_unstable_listeners_object_id__;
    registry[${JSON.stringify(event)}] = registry[${JSON.stringify(event)}] || Object.create(null);
    Object.defineProperty(registry[${JSON.stringify(event)}], ${eventId},
      { value: { target: { kind: 'Any' }, handlerId: ${handlerId} }, configurable: true });
  })()`);
}

test('once() hears one event, then forgets its handler and unlistens on the host', async () => {
  const { api, calls, page } = hostedApi({ answers: { 'plugin:event|listen': 5 } });
  const heard = [];
  await api.event.once('ping', (event) => heard.push(event.payload));
  const handlerId = JSON.parse(page.requests[0].init.body).handler;
  registerAsHost(page, 'ping', 5, handlerId);
  const dispatch = `window.__internal_unstable_listeners_function_id__({ event: 'ping', payload: 1 }, [5])`;
  page.run(dispatch);
  page.run(dispatch);
  await settle();
  assert.deepEqual(heard, [1]);
  assert.equal(page.internals.callbacks.has(handlerId), false);
  assert.deepEqual(calls.at(-1), { cmd: 'plugin:event|unlisten', args: { event: 'ping', eventId: 5 } });
});

// Calls that hand the host callbacks (event handlers, channels): when the host refuses them,
// the page keeps none of those callbacks. [what, the call, the refused commands].
const refusedWithCallbacks = [
  ['listen', (a) => a.event.listen('ping', () => {}), ['plugin:event|listen']],
  ['a plugin listener, under both names', (a) => a.app.onBackButtonPress(() => {}),
    ['plugin:app|register_listener', 'plugin:app|registerListener']],
  ['a menu with a nested action', (a) => a.menu.Menu.new({ items: [{ text: 'A', action: () => {} }] }),
    ['plugin:menu|new']],
  ['appending a new item with an action', (a) => a.menu.itemFromKind([4, 'm', 'Menu']).append({ text: 'B', action: () => {} }),
    ['plugin:menu|append']],
  ['a tray icon', (a) => a.tray.TrayIcon.new({ action: () => {} }), ['plugin:tray|new']],
  ['spawning a program', (a) => a.shell.Command.create('tool').spawn(), ['plugin:shell|spawn']],
];

for (const [name, call, commands] of refusedWithCallbacks) {
  test(`a refused call keeps no callback on the page: ${name}`, async () => {
    const answers = Object.fromEntries(commands.map((cmd) => [cmd, { reject: `Command ${cmd} not allowed by ACL` }]));
    const { api, page } = hostedApi({ answers });
    await assert.rejects(call(api), (error) => error === answers[commands.at(-1)].reject);
    assert.equal(page.internals.callbacks.size, 0);
  });
}

test('once() reports a refused unlisten instead of leaving its rejection unhandled', async () => {
  const refusal = 'Command plugin:event|unlisten not allowed by ACL';
  const { api, page } = hostedApi({ answers: {
    'plugin:event|listen': 5, 'plugin:event|unlisten': { reject: refusal } } });
  const unhandled = [];
  const onUnhandled = (reason) => unhandled.push(reason);
  process.on('unhandledRejection', onUnhandled);
  try {
    const heard = [];
    await api.event.once('ping', (event) => heard.push(event.payload));
    registerAsHost(page, 'ping', 5, JSON.parse(page.requests[0].init.body).handler);
    page.run(`window.__internal_unstable_listeners_function_id__({ event: 'ping', payload: 1 }, [5])`);
    await settle();
    await settle();
    assert.deepEqual(heard, [1]);
    assert.deepEqual(unhandled, []);
    assert.deepEqual(page.errors, [[refusal]]);
  } finally {
    process.off('unhandledRejection', onUnhandled);
  }
});

test('onDragDropEvent: one refused listen unlistens the other three and is the answer', async () => {
  const { api } = mockedApi();
  const listened = {};
  const unlistened = {};
  let nextId = 10;
  api.mocks.mockIPC((cmd, args) => {
    if (cmd === 'plugin:event|unlisten') unlistened[args.event] = args.eventId;
    if (cmd !== 'plugin:event|listen') return null;
    if (args.event === 'corvane://drag-over') throw 'refused';
    listened[args.event] = nextId++;
    return listened[args.event];
  });
  await assert.rejects(api.window.getCurrentWindow().onDragDropEvent(() => {}),
    (error) => error === 'refused');
  await settle();
  assert.equal(Object.keys(listened).length, 3);
  assert.deepEqual(unlistened, listened);
});

test('a created listener that throws is reported and the creation is no error', async () => {
  const { api, page } = hostedApi({ answers: { 'plugin:window|create': null } });
  const win = new api.window.Window('w2', {});
  const seen = [];
  await win.listen('corvane://created', () => { throw new Error('listener broke'); });
  await win.listen('corvane://created', () => seen.push('created'));
  await win.listen('corvane://error', (event) => seen.push(['error', event.payload]));
  await settle();
  await settle();
  assert.deepEqual(seen, ['created'], 'the other listener heard it, and no error was raised');
  assert.deepEqual(page.errors.map(([error]) => error.message), ['listener broke']);
});

test('the mocks work in a page with the bridge installed and leave the bridge as it is', async () => {
  const { api, calls, page, context } = hostedApi();
  const bridge = context.__CORVANE_INTERNALS__;
  const bridgeInvoke = Object.getOwnPropertyDescriptor(bridge, 'invoke');
  assert.equal(bridgeInvoke.configurable, false, 'the bridge cannot be redefined');
  const handled = [];
  api.mocks.mockWindows('other');
  api.mocks.mockConvertFileSrc('windows');
  api.mocks.mockIPC((cmd) => { handled.push(cmd); return 'mocked'; }, { shouldMockEvents: true });
  assert.equal(api.window.getCurrentWindow().label, 'other');
  assert.equal(api.core.convertFileSrc('a b'), 'http://asset.localhost/a%20b');
  assert.equal(await api.core.invoke('plugin:x|y'), 'mocked');
  const heard = [];
  await api.event.once('ping', (event) => heard.push(event.payload));
  await api.event.emit('ping', 1);
  await api.event.emit('ping', 2);
  assert.deepEqual(heard, [1], 'events served on the page');
  assert.deepEqual(handled, ['plugin:x|y']);
  assert.deepEqual(calls, [], 'nothing reached the host');
  assert.equal(bridge.invoke, bridgeInvoke.value);

  api.mocks.clearMocks();
  assert.equal(api.window.getCurrentWindow().label, page.expected.windowLabel);
  assert.equal(api.core.convertFileSrc('a b'), `${page.expected.assetOrigin}/a%20b`);
  await api.core.invoke('plugin:x|z');
  assert.deepEqual(calls.map((call) => call.cmd), ['plugin:x|z'], 'calls reach the host again');
});

test('once() with the test doubles serving events', async () => {
  const { api } = mockedApi({ shouldMockEvents: true });
  const heard = [];
  await api.event.once('ping', (event) => heard.push(event.payload));
  await api.event.emit('ping', 1);
  await api.event.emit('ping', 2);
  assert.deepEqual(heard, [1]);
});

// Close requests: whether the handler calls preventDefault, and whether the window is then
// destroyed.
const closeCases = [
  { name: 'a handler that returns normally lets the window be destroyed', prevent: false, destroyed: true },
  { name: 'a handler that calls preventDefault keeps the window', prevent: true, destroyed: false },
];

for (const c of closeCases) {
  test(`close request: ${c.name}`, async () => {
    const { api, calls } = mockedApi({ shouldMockEvents: true });
    const win = api.window.getCurrentWindow();
    let seen = null;
    await win.onCloseRequested(async (event) => {
      await settle();
      if (c.prevent) event.preventDefault();
      seen = event;
    });
    await api.event.emit('corvane://close-requested', null);
    await settle();
    assert.ok(seen instanceof api.window.CloseRequestedEvent);
    assert.equal(seen.isPreventDefault(), c.prevent);
    const destroys = calls.filter((call) => call.cmd === 'plugin:window|destroy');
    assert.deepEqual(destroys, c.destroyed ? [{ cmd: 'plugin:window|destroy', args: { label: 'main' } }] : []);
  });
}

test('event adaptors hand typed payloads: resize, drag and focus', async () => {
  const { api } = mockedApi({ shouldMockEvents: true });
  const win = api.window.getCurrentWindow();
  const seen = [];
  await win.onResized((event) => seen.push(['resize', event.payload instanceof api.dpi.PhysicalSize, plain(event.payload)]));
  await win.onDragDropEvent((event) => seen.push(['drag', plain(event.payload)]));
  await win.onFocusChanged((event) => seen.push(['focus', event.payload]));
  await api.event.emit('corvane://resize', { width: 1, height: 2 });
  await api.event.emit('corvane://drag-drop', { paths: ['/a'], position: { x: 3, y: 4 } });
  await api.event.emit('corvane://drag-leave', null);
  await api.event.emit('corvane://blur', null);
  assert.deepEqual(seen, [
    ['resize', true, { width: 1, height: 2 }],
    ['drag', { type: 'drop', paths: ['/a'], position: { x: 3, y: 4 } }],
    ['drag', { type: 'leave' }],
    ['focus', false],
  ]);
});

test('a new window reports its creation to its own listeners, not through the host', async () => {
  const { api, calls } = hostedApi({ answers: { 'plugin:window|create': { reject: 'taken' } } });
  const win = new api.window.Window('w2', {});
  const seen = [];
  await win.listen('corvane://created', (event) => seen.push(['created', event]));
  const unlisten = await win.once('corvane://error', (event) => seen.push(['error', plain(event)]));
  await settle();
  await settle();
  assert.deepEqual(seen, [['error', { event: 'corvane://error', id: -1, payload: 'taken' }]]);
  assert.deepEqual(calls.map((call) => call.cmd), ['plugin:window|create']);
  assert.equal(typeof unlisten, 'function');
});

test('mocks: clearMocks removes the doubles again', () => {
  const { api, context } = mockedApi();
  api.mocks.mockConvertFileSrc('windows');
  assert.equal(api.core.convertFileSrc('a b'), 'http://asset.localhost/a%20b');
  api.mocks.clearMocks();
  for (const name of ['invoke', 'transformCallback', 'convertFileSrc', 'metadata']) {
    assert.equal(name in context.__CORVANE_INTERNALS__, false, name);
  }
});

test('a Command dispatches the events of its channel to its emitters', async () => {
  const { api, calls, context } = mockedApi({ answers: { 'plugin:shell|spawn': 7 } });
  const command = api.shell.Command.create('tool');
  const seen = [];
  command.stdout.on('data', (line) => seen.push(['out', line]));
  command.stderr.on('data', (line) => seen.push(['err', line]));
  command.on('close', (payload) => seen.push(['close', plain(payload)]));
  command.on('error', (text) => seen.push(['error', text]));
  const child = await command.spawn();
  assert.equal(child.pid, 7);
  assert.equal(calls[0].cmd, 'plugin:shell|spawn');
  const runCallback = context.__CORVANE_INTERNALS__.runCallback;
  const [channel] = [...context.__CORVANE_INTERNALS__.callbacks.keys()].slice(-1);
  const events = [
    { event: 'Stdout', payload: 'a' },
    { event: 'Stderr', payload: 'b' },
    { event: 'Error', payload: 'c' },
    { event: 'Terminated', payload: { code: 0, signal: null } },
  ];
  events.forEach((message, index) => runCallback(channel, { message, index }));
  runCallback(channel, { end: true, index: events.length });
  assert.deepEqual(seen, [['out', 'a'], ['err', 'b'], ['error', 'c'], ['close', { code: 0, signal: null }]]);
  assert.throws(() => command.args.push('late'), { name: 'TypeError' });
});
