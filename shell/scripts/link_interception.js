// Links meant for a new tab go to the user's default browser (or mail or telephone program)
// through the shell's open command instead of opening in the web view. Only the nearest
// anchor around the clicked element counts; the host's answer is not awaited.
(function () {
  const openCommand = 'plugin:shell|open';
  const schemes = ['http://', 'https://', 'mailto:', 'tel:'];

  function nearestAnchor(target) {
    for (let element = target; element; element = element.parentElement) {
      if (typeof element.matches === 'function' && element.matches('a')) return element;
    }
    return null;
  }

  // The resolved address of an anchor the shell should open, or null.
  function addressToOpen(anchor) {
    const href = anchor.href;
    if (typeof href !== 'string' || href === '' || anchor.target !== '_blank') return null;
    return schemes.some((scheme) => href.startsWith(scheme)) ? href : null;
  }

  function onClick(event) {
    const anchor = nearestAnchor(event.target);
    const address = anchor && addressToOpen(anchor);
    if (!address) return;
    window.__CORVANE_INTERNALS__.invoke(openCommand, { path: address });
    event.preventDefault();
  }

  // A document without a body element gets no interception.
  function install() {
    const body = document.querySelector('body');
    if (body) body.addEventListener('click', onClick);
  }

  if (document.readyState === 'interactive' || document.readyState === 'complete') {
    install();
  } else {
    window.addEventListener('DOMContentLoaded', install, true);
  }
})();
