// Test doubles for running a front end without the host: the bridge's calls answered by a
// handler of the test, events served on the page, window labels and file addresses chosen
// by the test. None of them talks to the host.
//
// The doubles never touch the bridge the host installed (its members cannot be redefined):
// they live on an object of their own that the library reads first and that inherits the
// rest from the bridge. In a page without the bridge, that object is published as the
// bridge object, so the page sees the doubles where it would look for the bridge.

import type { InvokeArgs, InvokeOptions } from './internals';
import { doubles, pageGlobal } from './internals';

type MockHandler = (cmd: string, args: InvokeArgs | undefined) => unknown;

// The members the doubles define; clearMocks deletes them again.
const MOCKED_MEMBERS = [
  'invoke',
  'transformCallback',
  'unregisterCallback',
  'runCallback',
  'callbacks',
  'convertFileSrc',
  'metadata',
] as const;

type MockInternals = Record<string, unknown>;

// The object the doubles are defined on, made when the first is.
function mockInternals(): MockInternals {
  if (doubles.internals) return doubles.internals;
  const global = pageGlobal as unknown as Record<string, unknown>;
  const bridge = global.__CORVANE_INTERNALS__ as object | undefined;
  if (bridge) {
    doubles.internals = Object.create(bridge) as MockInternals;
  } else {
    doubles.internals = { plugins: {} };
    global.__CORVANE_INTERNALS__ = doubles.internals;
  }
  return doubles.internals;
}

function define(target: object, name: string, value: unknown): void {
  Object.defineProperty(target, name, { value, configurable: true, writable: true });
}

// A callback registry like the bridge's.
function installCallbacks(internals: MockInternals): Map<number, (data: unknown) => unknown> {
  const callbacks = new Map<number, (data: unknown) => unknown>();
  let nextId = 1;
  define(internals, 'callbacks', callbacks);
  define(internals, 'transformCallback', (callback?: (data: unknown) => unknown, once = false) => {
    const id = nextId++;
    callbacks.set(id, (data) => {
      if (once) callbacks.delete(id);
      return callback?.(data);
    });
    return id;
  });
  define(internals, 'unregisterCallback', (id: number) => callbacks.delete(id));
  define(internals, 'runCallback', (id: number, data: unknown) => callbacks.get(id)?.(data));
  return callbacks;
}

// "plugin:event|listen", "emit" and "unlisten" answered on the page: listeners by event name.
function eventDoubles(callbacks: Map<number, (data: unknown) => unknown>): MockHandler {
  const listeners = new Map<string, Map<number, number>>();
  let nextEventId = 0;
  doubles.eventPlugin = {
    unregisterListener: (event: string, eventId: number) => {
      const handlerId = listeners.get(event)?.get(eventId);
      if (handlerId !== undefined) callbacks.delete(handlerId);
    },
  };
  const handlers: Record<string, (args: Record<string, any>) => unknown> = {
    'plugin:event|listen': ({ event, handler }) => {
      const eventId = nextEventId++;
      if (!listeners.has(event)) listeners.set(event, new Map());
      listeners.get(event)!.set(eventId, handler);
      return eventId;
    },
    'plugin:event|emit': ({ event, payload }) => {
      for (const [id, handlerId] of listeners.get(event) ?? []) {
        callbacks.get(handlerId)?.({ event, id, payload: payload ?? null });
      }
      return null;
    },
    'plugin:event|unlisten': ({ event, eventId }) => {
      listeners.get(event)?.delete(eventId);
      return null;
    },
  };
  return (cmd, args) => handlers[cmd]?.(args as Record<string, any>);
}

export interface MockIPCOptions {
  shouldMockEvents?: boolean;
}

// Answers every call with the handler's result (a throw or a rejection refuses the call).
export function mockIPC(handler: MockHandler, options: MockIPCOptions = {}): void {
  const internals = mockInternals();
  const callbacks = installCallbacks(internals);
  const events = options.shouldMockEvents ? eventDoubles(callbacks) : null;
  const isEventCommand = (cmd: string) =>
    ['plugin:event|listen', 'plugin:event|emit', 'plugin:event|unlisten'].includes(cmd);
  define(internals, 'invoke', async (cmd: string, args?: InvokeArgs, _options?: InvokeOptions) =>
    events && isEventCommand(cmd) ? events(cmd, args) : handler(cmd, args),
  );
}

// Makes the page believe it lives in the window and web view of that label.
export function mockWindows(current: string, ..._additionalWindows: string[]): void {
  define(mockInternals(), 'metadata', {
    currentWindow: { label: current },
    currentWebview: { windowLabel: current, label: current },
  });
}

// Forms file addresses as the web view of that system does.
export function mockConvertFileSrc(osName: string): void {
  const localhostSubdomain = osName === 'windows';
  define(mockInternals(), 'convertFileSrc', (filePath: string, protocol = 'asset') => {
    const path = encodeURIComponent(filePath);
    return localhostSubdomain
      ? `http://${protocol}.localhost/${path}`
      : `${protocol}://localhost/${path}`;
  });
}

// Takes every double away: the library reads the bridge again.
export function clearMocks(): void {
  const mocked = doubles.internals;
  if (mocked) {
    for (const name of MOCKED_MEMBERS) delete mocked[name];
  }
  doubles.internals = null;
  doubles.eventPlugin = null;
}
