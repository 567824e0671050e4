'use strict';
// Drag regions: which mouse presses start a drag or toggle maximize, and what they stop.

const test = require('node:test');
const assert = require('node:assert/strict');
const { createPage, settle } = require('./harness');

function element(attributes = {}, parent = null) {
  return {
    parentElement: parent,
    getAttribute: (name) => (name in attributes ? attributes[name] : null),
  };
}

function mousedown(target, { button = 0, detail = 1 } = {}) {
  return {
    target,
    button,
    detail,
    defaultPrevented: false,
    immediatePropagationStopped: false,
    preventDefault() {
      this.defaultPrevented = true;
    },
    stopImmediatePropagation() {
      this.immediatePropagationStopped = true;
    },
  };
}

const region = (value) => ({ 'data-corvane-drag-region': value });
const drag = 'plugin:window|start_dragging';
const maximize = 'plugin:window|internal_toggle_maximize';
const cases = [
  { name: 'single click on a region', target: element(region('')), command: drag },
  { name: 'any value but "false"', target: element(region('yes')), command: drag },
  { name: 'double click', target: element(region('')), detail: 2, command: maximize },
  { name: 'value "false"', target: element(region('false')) },
  { name: 'no attribute', target: element() },
  { name: 'only an ancestor is a region', target: element({}, element(region(''))) },
  { name: 'right button', target: element(region('')), button: 2 },
  { name: 'middle button', target: element(region('')), button: 1 },
  { name: 'triple click', target: element(region('')), detail: 3 },
  { name: 'a target that is not an element', target: {} },
];

for (const c of cases) {
  test(`drag region: ${c.name}`, async () => {
    const page = createPage();
    let laterListenerRan = false;
    page.document.addEventListener('mousedown', () => {
      laterListenerRan = true;
    });
    const event = mousedown(c.target, c);
    page.document.dispatch('mousedown', event);
    await settle();

    if (c.command) {
      assert.equal(page.requests.length, 1);
      assert.equal(decodeURIComponent(page.requests[0].url.split('/').pop()), c.command);
      assert.equal(page.requests[0].init.body, '{}');
    } else {
      assert.equal(page.requests.length, 0);
    }
    const handled = Boolean(c.command);
    assert.equal(event.defaultPrevented, handled);
    assert.equal(event.immediatePropagationStopped, handled);
    assert.equal(laterListenerRan, !handled);
  });
}

test('the attribute the script reads is the host\'s drag region attribute', () => {
  const page = createPage();
  const read = [];
  const target = { getAttribute: (name) => (read.push(name), '') };
  page.document.dispatch('mousedown', mousedown(target));
  assert.deepEqual(read, [page.expected.names.dragRegionAttribute]);
});
