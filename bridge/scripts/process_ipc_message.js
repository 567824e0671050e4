function processIpcMessage(value) {
  // Type tags work across frames, where instanceof would compare another frame's classes.
  const tagOf = (item) => Object.prototype.toString.call(item);
  const isByteData = (item) =>
    tagOf(item) === '[object ArrayBuffer]' || ArrayBuffer.isView(item) || Array.isArray(item);

  if (isByteData(value)) {
    // An array stands for its bytes; fetch would otherwise send its text ("1,2,3").
    const data = Array.isArray(value) ? Uint8Array.from(value) : value;
    return { contentType: 'application/octet-stream', data };
  }

  const replacer = (_key, item) => {
    if (item !== null && typeof item === 'object' && '__CORVANE_TO_IPC_KEY__' in item) {
      return item.__CORVANE_TO_IPC_KEY__();
    }
    switch (tagOf(item)) {
      case '[object Map]':
        return Object.fromEntries(item.entries());
      case '[object Uint8Array]':
        return Array.from(item);
      case '[object ArrayBuffer]':
        return Array.from(new Uint8Array(item));
      default:
        return item;
    }
  };
  return { contentType: 'application/json', data: JSON.stringify(value, replacer) };
}
