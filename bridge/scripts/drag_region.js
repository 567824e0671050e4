// Elements marked with data-corvane-drag-region move the window: a left click starts a drag,
// a double click toggles maximize. Only the element clicked counts, not its ancestors, so
// controls inside a drag region keep working.
(function () {
  // Looked up without a prototype, so page code cannot add or change a command.
  const commandsByClickCount = {
    __proto__: null,
    1: 'plugin:window|start_dragging',
    2: 'plugin:window|internal_toggle_maximize',
  };

  function isDragRegion(target) {
    if (!target || typeof target.getAttribute !== 'function') return false;
    const value = target.getAttribute('data-corvane-drag-region');
    return value !== null && value !== 'false';
  }

  document.addEventListener('mousedown', (event) => {
    const command = commandsByClickCount[event.detail];
    if (event.button !== 0 || !command || !isDragRegion(event.target)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    window.__CORVANE_INTERNALS__.invoke(command, {});
  });
})();
