'use strict';
// A small fake page for the bridge scripts: a vm context whose global is `window`, with the
// few things the scripts reach for (crypto, fetch, Headers, timers, console, window.ipc,
// document). The scripts are the ones render_scripts wrote, as the host installs them.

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
// where a listener calls stopImmediatePropagation.
class FakeDocument {
  constructor() {
    this.listeners = [];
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

// An answer the fake fetch gives: JSON "null" marked ok, unless a test says otherwise.
function answer(body = 'null', headers = {}) {
  return new Response(body, {
    headers: { 'Content-Type': 'application/json', 'Corvane-Response': 'ok', ...headers },
  });
}

// Creates a page. `scripts` lists the rendered files to run in order; by default the whole
// script list of a web view (page_scripts.json). `respond(url, init)` plays the host for
// custom-protocol requests and returns a Response (or a promise of one, or throws).
function createPage({ profile = 'linux', scripts = null, respond = () => answer(), random } = {}) {
  const timers = new ManualTimers();
  const document = new FakeDocument();
  const page = {
    profile,
    expected: expected(profile),
    warnings: [],
    errors: [],
    requests: [],
    posted: [],
    timers,
    document,
  };
  const context = {
    console: {
      warn: (...args) => page.warnings.push(args),
      error: (...args) => page.errors.push(args),
      log: () => {},
    },
    crypto: { getRandomValues: random || ((array) => webcrypto.getRandomValues(array)) },
    Headers,
    fetch: async (url, init) => {
      page.requests.push({ url, init });
      return respond(url, init);
    },
    ipc: { postMessage: (text) => page.posted.push(text) },
    document,
  };
  context.window = context;
  timers.install(context);
  vm.createContext(context);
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
