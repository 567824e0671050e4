// The path separator and list delimiter of the system, read by the page API without a call.
(function () {
  Object.defineProperty(window.__CORVANE_INTERNALS__.plugins, 'path', {
    value: { sep: __TEMPLATE_sep__, delimiter: __TEMPLATE_delimiter__ },
  });
})();
