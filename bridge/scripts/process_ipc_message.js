(function () {
  // The built-ins the encoding uses, taken when the invoke script loads: page code that
  // replaces them later cannot see or change what the bridge sends.
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const tagOf = uncurry(Object.prototype.toString);
  const fromEntries = Object.fromEntries;
  const mapEntries = uncurry(Map.prototype.entries);
  const arrayFrom = Array.from;
  const isArray = Array.isArray;
  const isView = ArrayBuffer.isView;
  const stringify = JSON.stringify;
  const getPrototypeOf = Object.getPrototypeOf;
  const objectPrototype = Object.prototype;
  const Uint8ArrayConstructor = Uint8Array;

  // Only objects are asked for a type tag: the tag of a string would come from
  // String.prototype, where page code could read the string (the invoke key is one).
  const isObject = (item) => item !== null && typeof item === 'object';
  // Objects made by this page's object literals and arrays are written as they are; only other
  // objects are asked for their type tag, which costs a call into the engine's runtime on the
  // path every call takes.
  const isPlain = (item) => {
    const prototype = getPrototypeOf(item);
    return prototype === objectPrototype || prototype === null;
  };
  // Type tags work across frames, where instanceof would compare another frame's classes.
  const isByteData = (item) =>
    isObject(item) &&
    (isView(item) || isArray(item) || (!isPlain(item) && tagOf(item) === '[object ArrayBuffer]'));

  function replacer(_key, item) {
    if (!isObject(item)) return item;
    if ('__CORVANE_TO_IPC_KEY__' in item) return item.__CORVANE_TO_IPC_KEY__();
    if (isArray(item) || isPlain(item)) return item;
    switch (tagOf(item)) {
      case '[object Map]':
        return fromEntries(mapEntries(item));
      case '[object Uint8Array]':
        return arrayFrom(item);
      case '[object ArrayBuffer]':
        return arrayFrom(new Uint8ArrayConstructor(item));
      default:
        return item;
    }
  }

  return function processIpcMessage(value) {
    if (isByteData(value)) {
      // Raw data goes as it is. Over the custom protocol fetch sends an ArrayBuffer or a view
      // as its bytes and any other value, an array included, as its text ("1,2,256"); inside
      // a post-message it is written as JSON, where an array stays the array it was.
      return { contentType: 'application/octet-stream', data: value };
    }
    return { contentType: 'application/json', data: stringify(value, replacer) };
  };
})()
