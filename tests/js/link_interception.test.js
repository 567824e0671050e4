'use strict';
// Link interception: which clicks go to the shell's open command, and when the click
// handler is installed.

const test = require('node:test');
const assert = require('node:assert/strict');
const { createPage, settle } = require('./harness');

// An element: an anchor when `tag` is 'a', with the properties an anchor element has.
function element(tag, properties = {}, parent = null) {
  return { ...properties, parentElement: parent, matches: (selector) => selector === tag };
}
const anchor = (href, target, parent = null) => element('a', { href, target }, parent);

// A body element that keeps its listeners and can dispatch a click to them.
function fakeBody() {
  return {
    listeners: [],
    addEventListener(type, listener, capture) {
      this.listeners.push({ type, listener, capture });
    },
    click(target) {
      const event = {
        target,
        defaultPrevented: false,
        preventDefault() {
          this.defaultPrevented = true;
        },
      };
      for (const entry of this.listeners) if (entry.type === 'click') entry.listener(event);
      return event;
    },
  };
}

function openedPaths(page) {
  return page.requests.map((request) => {
    assert.equal(decodeURIComponent(request.url.split('/').pop()), 'plugin:shell|open');
    return JSON.parse(request.init.body);
  });
}

const site = 'https://velmora.example/docs';
const inner = 'https://velmora.example/inner';
const cases = [
  { name: 'https link for a new tab', target: anchor(site, '_blank'), opens: site },
  { name: 'http link', target: anchor('http://a/', '_blank'), opens: 'http://a/' },
  { name: 'mail link', target: anchor('mailto:a@b', '_blank'), opens: 'mailto:a@b' },
  { name: 'telephone link', target: anchor('tel:12', '_blank'), opens: 'tel:12' },
  {
    name: 'an image inside the link',
    target: element('img', {}, element('span', {}, anchor(site, '_blank'))),
    opens: site,
  },
  { name: 'no target', target: anchor(site, '') },
  { name: 'target _self', target: anchor(site, '_self') },
  { name: 'target in capitals', target: anchor(site, '_BLANK') },
  { name: 'a named target', target: anchor(site, 'help') },
  { name: 'javascript address', target: anchor('javascript:void(0)', '_blank') },
  { name: 'ftp address', target: anchor('ftp://velmora.example/f', '_blank') },
  { name: 'file address', target: anchor('file:///etc/hosts', '_blank') },
  { name: 'scheme in capitals as resolved', target: anchor('HTTPS://A/', '_blank') },
  { name: 'empty address', target: anchor('', '_blank') },
  { name: 'an SVG link, whose href is no string', target: anchor({ baseVal: site }, '_blank') },
  { name: 'no anchor around the target', target: element('div', {}, element('p')) },
  {
    name: 'only the nearest anchor counts: a plain one inside a qualifying one',
    target: element('b', {}, anchor(inner, '', anchor(site, '_blank'))),
  },
  {
    name: 'a qualifying anchor inside a plain one',
    target: element('b', {}, anchor(inner, '_blank', anchor(site, ''))),
    opens: inner,
  },
];

for (const c of cases) {
  test(`link interception: ${c.name}`, async () => {
    const body = fakeBody();
    const page = createPage({ body });
    const event = body.click(c.target);
    await settle();
    assert.deepEqual(openedPaths(page), c.opens ? [{ path: c.opens }] : []);
    assert.equal(event.defaultPrevented, Boolean(c.opens));
  });
}

test('link interception listens for clicks on the body, in the bubbling phase', () => {
  const body = fakeBody();
  createPage({ body });
  assert.deepEqual(body.listeners.map(({ type, capture }) => ({ type, capture })),
    [{ type: 'click', capture: undefined }]);
});

test('link interception waits for DOMContentLoaded while the document loads', async () => {
  for (const readyState of ['loading', 'interactive', 'complete']) {
    const body = fakeBody();
    const page = createPage({ body, readyState });
    assert.equal(body.listeners.length, readyState === 'loading' ? 0 : 1, readyState);
    if (readyState === 'loading') {
      page.document.readyState = 'interactive';
      page.window.dispatchEvent(new Event('DOMContentLoaded'));
      assert.equal(body.listeners.length, 1, readyState);
    }
    body.click(anchor(site, '_blank'));
    await settle();
    assert.deepEqual(openedPaths(page), [{ path: site }], readyState);
  }
});

test('link interception: a document without a body when it installs never gets it', async () => {
  const page = createPage({ body: null, readyState: 'loading' });
  page.window.dispatchEvent(new Event('DOMContentLoaded'));
  const body = fakeBody();
  page.document.body = body;
  body.click(anchor(site, '_blank'));
  await settle();
  assert.equal(body.listeners.length, 0);
  assert.deepEqual(openedPaths(page), []);
});
