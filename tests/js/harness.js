'use strict';
// A small fake page for the bridge scripts: a vm context whose global is `window`, with the
// few things the scripts reach for (crypto, fetch, Headers, Response, timers, console,
// window.ipc, document). The scripts are the ones render_scripts wrote, as the host installs
// them.

const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { webcrypto } = require('node:crypto');

const renderedFolder = process.env.VELMORA_RENDERED_SCRIPTS;
if (!renderedFolder) {
  throw new Error('VELMORA_RENDERED_SCRIPTS must name the folder render_scripts wrote');
}

const profiles = ['windows', 'linux'];

function rendered(profile, name) {
  return fs.readFileSync(path.join(renderedFolder, profile, name), 'utf8');
}

function expected(profile) {
  return JSON.parse(rendered(profile, 'expected.json'));
}

// The template as it is in the source tree, for tests that fill it with their own values.
function template(name) {
  return fs.readFileSync(path.join(__dirname, '..', '..', 'bridge', 'scripts', name), 'utf8');
}

// setInterval and clearInterval driven by the test: tick() runs every live timer once.
class ManualTimers {
  constructor() {
    this.timers = new Map();
    this.nextId = 1;
    this.delays = [];
  }

  install(context) {
    context.setInterval = (callback, delay) => {
      const id = this.nextId++;
      this.timers.set(id, callback);
      this.delays.push(delay);
      return id;
    };
    context.clearInterval = (id) => this.timers.delete(id);
  }

  tick() {
    for (const callback of [...this.timers.values()]) callback();
  }

  get live() {
    return this.timers.size;
  }
}

// A document that keeps its listeners and can dispatch an event to them in order, stopping
// where a listener calls stopImmediatePropagation. It is as loaded as `readyState` says and
// has `body` as its body element (none when null).
class FakeDocument {
  constructor({ readyState = 'complete', body = null } = {}) {
    this.listeners = [];
    this.readyState = readyState;
    this.body = body;
  }

  querySelector(selector) {
    return selector === 'body' ? this.body : null;
  }

  addEventListener(type, listener) {
    this.listeners.push({ type, listener });
  }

  dispatch(type, event) {
    for (const entry of this.listeners) {
      if (entry.type !== type) continue;
      entry.listener(event);
      if (event.immediatePropagationStopped) break;
    }
  }
}

// The page's own copy of a class of this realm, as a page has its own Headers and Response:
// a page that changes the copy's prototype changes nothing here. `adopt` gives an instance
// made here the copy's prototype, as an object the web view hands the page would have.
function pageClass(Base, ownMembers = {}) {
  const prototype = Object.create(Base.prototype, {
    ...Object.getOwnPropertyDescriptors(Base.prototype),
    ...Object.getOwnPropertyDescriptors(ownMembers),
  });
  const PageClass = function (...args) {
    return Object.setPrototypeOf(new Base(...args), prototype);
  };
  Object.defineProperty(prototype, 'constructor', { value: PageClass, writable: true });
  PageClass.prototype = prototype;
  return { PageClass, adopt: (instance) => Object.setPrototypeOf(instance, prototype) };
}

// An answer the fake fetch gives: JSON "null" marked ok, unless a test says otherwise.
function answer(body = 'null', headers = {}) {
  return new Response(body, {
    headers: { 'Content-Type': 'application/json', 'Corvane-Response': 'ok', ...headers },
  });
}

// CustomEvent, which Node before 19 offers only behind a flag.
const DomCustomEvent = globalThis.CustomEvent || class extends Event {
  constructor(type, init) {
    super(type, init);
    this.detail = init && init.detail !== undefined ? init.detail : null;
  }
};

// The window's own events (addEventListener, dispatchEvent), as a DOM window has them.
function installWindowEvents(context) {
  const domWindow = new EventTarget();
  context.addEventListener = domWindow.addEventListener.bind(domWindow);
  context.removeEventListener = domWindow.removeEventListener.bind(domWindow);
  context.dispatchEvent = domWindow.dispatchEvent.bind(domWindow);
}

// WebKitGTK's window.ipc: the page world's shim raises a DOM event on the window, and a
// forwarder in an isolated world (a context of its own sharing only the window's events)
// hands it to the message handler with the document's address.
function installGtkMessageChannel(page, context) {
  context.CustomEvent = DomCustomEvent;
  const isolated = {
    addEventListener: context.addEventListener,
    location: { href: page.href },
    webkit: {
      messageHandlers: {
        velmoraIpc: {
          postMessage: ({ url, message }) => {
            page.posted.push(message);
            page.senders.push(url);
          },
        },
      },
    },
  };
  isolated.window = isolated;
  vm.createContext(isolated);
  vm.runInContext(rendered(page.profile, 'post_message_forwarder.js'), isolated);
  vm.runInContext(rendered(page.profile, 'post_message_shim.js'), context);
}

// Creates a page. `scripts` lists the rendered files to run in order; by default the whole
// script list of a web view (page_scripts.json). `respond(url, init)` plays the host for
// custom-protocol requests and returns a Response (or a promise of one, or throws); the
// request is recorded with its headers as fetch reads them. `gtkChannel` gives the page
// WebKitGTK's window.ipc instead of a plain one; `withReply` gives the plain one
// postMessageWithReply, whose calls land in `replied` as { text, onReply }. `readyState` and
// `body` are the document's while the scripts run (by default loaded, without a body element).
function createPage({
  profile = 'linux', scripts = null, respond = () => answer(), random, gtkChannel = false,
  withReply = false, readyState, body,
} = {}) {
  const timers = new ManualTimers();
  const document = new FakeDocument({ readyState, body });
  const page = {
    profile,
    expected: expected(profile),
    warnings: [],
    errors: [],
    requests: [],
    posted: [],
    replied: [],
    senders: [],
    href: 'http://127.0.0.1/desktop/',
    timers,
    document,
  };
  // Node's Headers.forEach walks the headers through their @@iterator, which page code can
  // replace; a web view's walks them itself, as this one does.
  const pageHeaders = pageClass(Headers, {
    forEach(callback, thisArg) {
      for (const [name, value] of Headers.prototype.entries.call(this)) {
        Reflect.apply(callback, thisArg, [value, name, this]);
      }
    },
  });
  // Promises of the web view's own making (fetch, body reads) belong to the page's realm.
  let inPage = null;
  const pageResponse = pageClass(Response, {
    json() { return inPage(Response.prototype.json.call(this)); },
    text() { return inPage(Response.prototype.text.call(this)); },
    arrayBuffer() { return inPage(Response.prototype.arrayBuffer.call(this)); },
  });
  const context = {
    console: {
      warn: (...args) => page.warnings.push(args),
      error: (...args) => page.errors.push(args),
      log: () => {},
    },
    crypto: { getRandomValues: random || ((array) => webcrypto.getRandomValues(array)) },
    Headers: pageHeaders.PageClass,
    Response: pageResponse.PageClass,
    fetch: (url, init) => inPage((async () => {
      // Read as fetch reads its arguments.
      const request = new Request(url, init);
      page.requests.push({ url, init: { ...init, headers: request.headers } });
      return pageResponse.adopt(await respond(url, init));
    })()),
    document,
  };
  context.window = context;
  timers.install(context);
  installWindowEvents(context);
  vm.createContext(context);
  const PagePromise = vm.runInContext('Promise', context);
  inPage = (promise) => new PagePromise((resolve, reject) => promise.then(resolve, reject));
  if (gtkChannel) {
    installGtkMessageChannel(page, context);
  } else {
    context.ipc = { postMessage: (text) => page.posted.push(text) };
    if (withReply) {
      context.ipc.postMessageWithReply = (text, onReply) => page.replied.push({ text, onReply });
    }
  }
  page.window = context;
  page.run = (source) => vm.runInContext(source, context);
  const sources = scripts
    ? scripts.map((name) => rendered(profile, name))
    : JSON.parse(rendered(profile, 'page_scripts.json')).map((entry) => entry.source);
  for (const source of sources) page.run(source);
  page.internals = context.__CORVANE_INTERNALS__;
  return page;
}

// Lets pending promise callbacks (fetch answers, body reads) run.
function settle() {
  return new Promise((resolve) => setImmediate(resolve)).then(
    () => new Promise((resolve) => setImmediate(resolve)),
  );
}

// A value made in another realm, turned into plain data of this one for deep comparisons.
function plain(value) {
  return JSON.parse(JSON.stringify(value));
}

module.exports = { profiles, rendered, expected, template, createPage, answer, settle, plain };
