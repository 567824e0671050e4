'use strict';
// The page API library in the two settings a front end meets it: alone in a page, answered
// by its own test doubles (mocks.mockIPC), and in a page with the host's whole script list,
// its calls going out over the custom protocol to a fake host. Both record every call as
// {cmd, args}, with the arguments as the host would read them.

const vm = require('node:vm');
const { createPage, rendered, answer, settle } = require('./harness');

// A channel's id is drawn at random; calls are compared with this marker in its place.
const CHANNEL = '<channel>';
// The same for callback ids of event handlers.
const CALLBACK_ID = '<callback id>';

function normalize(args) {
  return JSON.parse(JSON.stringify(args ?? null), (key, value) => {
    if (typeof value === 'string' && /^__CHANNEL__:\d+$/.test(value)) return CHANNEL;
    if (key === 'handler' && typeof value === 'number') return CALLBACK_ID;
    return value;
  });
}

// Writes a value as the bridge's encoding does: through the serialization hook, byte arrays
// as arrays of numbers.
function encode(value) {
  return JSON.stringify(value ?? {}, (_key, item) => {
    if (item === null || typeof item !== 'object') return item;
    if ('__CORVANE_TO_IPC_KEY__' in item) return item.__CORVANE_TO_IPC_KEY__();
    if (ArrayBuffer.isView(item)) return Array.from(item);
    return item;
  });
}

// The host's answer to a command: `answers[cmd]` (a value, or {reject: text}), else null.
function answerFor(answers, cmd) {
  return Object.prototype.hasOwnProperty.call(answers, cmd) ? answers[cmd] : null;
}

// A page with the library's bundles only, its calls answered by mockIPC.
function mockedApi({ answers = {}, windowLabel = 'main', webviewLabel = 'main',
  shouldMockEvents = false } = {}) {
  const context = { console };
  context.window = context;
  vm.createContext(context);
  vm.runInContext(rendered('linux', 'corvane_core.js'), context);
  vm.runInContext(rendered('linux', 'corvane_shell.js'), context);
  const api = context.__CORVANE__;
  const calls = [];
  api.mocks.mockWindows(windowLabel);
  context.__CORVANE_INTERNALS__.metadata.currentWebview.label = webviewLabel;
  api.mocks.mockIPC((cmd, args) => {
    calls.push({ cmd, args: normalize(JSON.parse(encode(args))) });
    const reply = answerFor(answers, cmd);
    if (reply !== null && typeof reply === 'object' && 'reject' in reply) throw reply.reject;
    return reply;
  }, { shouldMockEvents });
  return { api, calls, context, labels: { window: windowLabel, webview: webviewLabel } };
}

// A page with the host's whole script list, the library's bundles included.
function hostedApi({ answers = {} } = {}) {
  const calls = [];
  const page = createPage({
    respond: (url, init) => {
      const cmd = decodeURIComponent(url.split('/').pop());
      calls.push({ cmd, args: normalize(JSON.parse(init.body)) });
      const reply = answerFor(answers, cmd);
      if (reply !== null && typeof reply === 'object' && 'reject' in reply) {
        return answer(JSON.stringify(reply.reject), { 'Corvane-Response': 'error' });
      }
      return answer(JSON.stringify(reply));
    },
  });
  const { windowLabel, webviewLabel } = page.expected;
  return {
    api: page.window.__CORVANE__,
    calls,
    page,
    context: page.window,
    labels: { window: windowLabel, webview: webviewLabel },
  };
}

const settings = [
  { name: 'mocked', make: mockedApi },
  { name: 'hosted', make: hostedApi },
];

module.exports = { CHANNEL, CALLBACK_ID, mockedApi, hostedApi, settings, settle };
