// The bridge's entry points, the page end of a channel, host object handles and plugin
// listeners.

import {
  internals,
  pageGlobal,
  withCallbacks,
  type InvokeArgs,
  type InvokeOptions,
} from './internals';

export type { InvokeArgs, InvokeOptions } from './internals';

// The member a value offers to say how it is written into a command's arguments.
export const SERIALIZE_TO_IPC_FN = '__CORVANE_TO_IPC_KEY__';

// The text a channel is sent as: this prefix followed by its callback id.
const CHANNEL_PREFIX = '__CHANNEL__:';

export function transformCallback<T = unknown>(
  callback?: (response: T) => void,
  once = false,
): number {
  return internals().transformCallback(callback, once);
}

// The library's async functions end in `return await invoke(…)`: an async function that returns
// the call's promise itself waits two more turns of the microtask queue before it settles,
// which every small call would pay.
export function invoke<T>(cmd: string, args: InvokeArgs = {}, options?: InvokeOptions): Promise<T> {
  return internals().invoke<T>(cmd, args, options);
}

export function convertFileSrc(filePath: string, protocol = 'asset'): string {
  return internals().convertFileSrc(filePath, protocol);
}

export function isCorvane(): boolean {
  return Boolean(pageGlobal.isCorvane);
}

// One delivery of the host on a page channel: a message with its index, or the end marker
// with the number of messages sent.
type ChannelDelivery<T> = { message: T; index: number } | { end: true; index: number };

// The page end of a channel. The host numbers its messages in send order; a parked message
// fetched late can arrive after later ones, so messages are handed to `onmessage` strictly
// in index order. The channel's callback is dropped once the end marker and every message
// before it have arrived.
export class Channel<T = unknown> {
  readonly id: number;
  #onmessage: (response: T) => void;
  #nextIndex = 0;
  #endIndex: number | null = null;
  readonly #early = new Map<number, T>();

  constructor(onmessage?: (response: T) => void) {
    this.#onmessage = onmessage ?? (() => {});
    this.id = transformCallback<ChannelDelivery<T>>((delivery) => this.#receive(delivery));
  }

  set onmessage(handler: (response: T) => void) {
    this.#onmessage = handler;
  }

  get onmessage(): (response: T) => void {
    return this.#onmessage;
  }

  #receive(delivery: ChannelDelivery<T>): void {
    if ('end' in delivery) {
      this.#endIndex = delivery.index;
      if (delivery.index === this.#nextIndex) this.#finish();
      return;
    }
    this.#early.set(delivery.index, delivery.message);
    this.#handOnReady();
  }

  // Hands on every message that is next in line. A handler that throws does not stall the
  // channel: the later messages are still handed on, and the first error is thrown after.
  #handOnReady(): void {
    let failure: { error: unknown } | null = null;
    while (this.#early.has(this.#nextIndex)) {
      const message = this.#early.get(this.#nextIndex) as T;
      this.#early.delete(this.#nextIndex);
      this.#nextIndex += 1;
      try {
        this.#onmessage(message);
      } catch (error) {
        failure ??= { error };
      }
    }
    if (this.#nextIndex === this.#endIndex) this.#finish();
    if (failure !== null) throw failure.error;
  }

  #finish(): void {
    internals().unregisterCallback(this.id);
  }

  [SERIALIZE_TO_IPC_FN](): string {
    return `${CHANNEL_PREFIX}${this.id}`;
  }

  toJSON(): string {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}

// A handle to an object the host keeps for this page (an image, a menu, a menu item).
export class Resource {
  readonly #rid: number;

  get rid(): number {
    return this.#rid;
  }

  constructor(rid: number) {
    this.#rid = rid;
  }

  // Releases the host's object.
  async close(): Promise<void> {
    return await invoke<void>('plugin:resources|close', { rid: this.rid });
  }
}

// A listener registered with a plugin; `unregister` asks the plugin to drop it.
export class PluginListener {
  constructor(
    readonly plugin: string,
    readonly event: string,
    readonly channelId: number,
  ) {}

  async unregister(): Promise<void> {
    return await invoke<void>(`plugin:${this.plugin}|remove_listener`, {
      event: this.event,
      channelId: this.channelId,
    });
  }
}

export async function addPluginListener<T>(
  plugin: string,
  event: string,
  cb: (payload: T) => void,
): Promise<PluginListener> {
  const handler = new Channel<T>(cb);
  await withCallbacks([handler.id], async () => {
    try {
      await invoke(`plugin:${plugin}|register_listener`, { event, handler });
    } catch {
      // Plugins that name their commands in camel case are asked once more by that name.
      await invoke(`plugin:${plugin}|registerListener`, { event, handler });
    }
  });
  return new PluginListener(plugin, event, handler.id);
}

export type PermissionState = 'granted' | 'denied' | 'prompt' | 'prompt-with-rationale';

export async function checkPermissions<T>(plugin: string): Promise<T> {
  return await invoke<T>(`plugin:${plugin}|check_permissions`);
}

export async function requestPermissions<T>(plugin: string): Promise<T> {
  return await invoke<T>(`plugin:${plugin}|request_permissions`);
}
