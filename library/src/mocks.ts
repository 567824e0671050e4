// Test doubles for running a front end without the host: the bridge's calls answered by a
// handler of the test, events served on the page, window labels and file addresses chosen
// by the test. None of them talks to the host.

import type { InvokeArgs, InvokeOptions } from './internals';
import { pageGlobal } from './internals';

type MockHandler = (cmd: string, args: InvokeArgs | undefined) => unknown;

// The members the doubles define on the bridge object; clearMocks deletes them again.
const MOCKED_MEMBERS = [
  'invoke',
  'transformCallback',
  'unregisterCallback',
  'runCallback',
  'callbacks',
  'convertFileSrc',
  'metadata',
] as const;

type MockInternals = Record<string, unknown> & { plugins?: unknown };

function mockInternals(): MockInternals {
  const global = pageGlobal as unknown as Record<string, unknown>;
  global.__CORVANE_INTERNALS__ ??= { plugins: {} };
  return global.__CORVANE_INTERNALS__ as MockInternals;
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
  const global = pageGlobal as unknown as Record<string, unknown>;
  define(global, '__CORVANE_EVENT_PLUGIN_INTERNALS__', {
    unregisterListener: (event: string, eventId: number) => {
      const handlerId = listeners.get(event)?.get(eventId);
      if (handlerId !== undefined) callbacks.delete(handlerId);
    },
  });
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

export function clearMocks(): void {
  const internals = (pageGlobal as unknown as Record<string, unknown>).__CORVANE_INTERNALS__;
  if (typeof internals !== 'object' || internals === null) return;
  for (const name of MOCKED_MEMBERS) delete (internals as MockInternals)[name];
}
