// A plain event emitter: listeners by event name, called in order.

type Listener<A extends unknown[]> = (...args: A) => void;

export class EventEmitter<E extends Record<string, unknown[]>> {
  #listeners: { [K in keyof E]?: Array<Listener<E[K]>> } = Object.create(null);

  addListener<K extends keyof E>(event: K, listener: Listener<E[K]>): this {
    return this.on(event, listener);
  }

  on<K extends keyof E>(event: K, listener: Listener<E[K]>): this {
    (this.#listeners[event] ??= []).push(listener);
    return this;
  }

  once<K extends keyof E>(event: K, listener: Listener<E[K]>): this {
    const wrapper: Listener<E[K]> = (...args) => {
      this.removeListener(event, wrapper);
      listener(...args);
    };
    return this.on(event, wrapper);
  }

  removeListener<K extends keyof E>(event: K, listener: Listener<E[K]>): this {
    return this.off(event, listener);
  }

  off<K extends keyof E>(event: K, listener: Listener<E[K]>): this {
    const listeners = this.#listeners[event];
    const at = listeners?.indexOf(listener) ?? -1;
    if (at !== -1) listeners!.splice(at, 1);
    return this;
  }

  // Without an event, removes the listeners of every event.
  removeAllListeners<K extends keyof E>(event?: K): this {
    if (event === undefined) this.#listeners = Object.create(null);
    else delete this.#listeners[event];
    return this;
  }

  // Whether any listener ran.
  emit<K extends keyof E>(event: K, ...args: E[K]): boolean {
    const listeners = [...(this.#listeners[event] ?? [])];
    for (const listener of listeners) listener(...args);
    return listeners.length > 0;
  }

  listenerCount<K extends keyof E>(event: K): number {
    return this.#listeners[event]?.length ?? 0;
  }

  prependListener<K extends keyof E>(event: K, listener: Listener<E[K]>): this {
    (this.#listeners[event] ??= []).unshift(listener);
    return this;
  }

  prependOnceListener<K extends keyof E>(event: K, listener: Listener<E[K]>): this {
    const wrapper: Listener<E[K]> = (...args) => {
      this.removeListener(event, wrapper);
      listener(...args);
    };
    return this.prependListener(event, wrapper);
  }
}
