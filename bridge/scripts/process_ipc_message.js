function processIpcMessage(value) {
  // Type tags work across frames, where instanceof would compare another frame's classes.
  const tagOf = (item) => Object.prototype.toString.call(item);
  const isByteData = (item) =>
    tagOf(item) === '[object ArrayBuffer]' || ArrayBuffer.isView(item) || Array.isArray(item);

  if (isByteData(value)) {
    // Raw data goes as it is. Over the custom protocol fetch sends an ArrayBuffer or a view
    // as its bytes and any other value, an array included, as its text ("1,2,256"); inside a
    // post-message it is written as JSON, where an array stays the array it was.
    return { contentType: 'application/octet-stream', data: value };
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
