// Events: listening through the host, raising events for other listeners, and the names of
// the events the host raises itself.

import { invoke, transformCallback } from './core';
import { eventPluginInternals, reportError, withCallbacks } from './internals';

export const BuiltinEvent = Object.freeze({
  WINDOW_RESIZED: 'corvane://resize',
  WINDOW_MOVED: 'corvane://move',
  WINDOW_CLOSE_REQUESTED: 'corvane://close-requested',
  WINDOW_DESTROYED: 'corvane://destroyed',
  WINDOW_FOCUS: 'corvane://focus',
  WINDOW_BLUR: 'corvane://blur',
  WINDOW_SCALE_FACTOR_CHANGED: 'corvane://scale-change',
  WINDOW_THEME_CHANGED: 'corvane://theme-changed',
  WINDOW_CREATED: 'corvane://window-created',
  WEBVIEW_CREATED: 'corvane://webview-created',
  DRAG_ENTER: 'corvane://drag-enter',
  DRAG_OVER: 'corvane://drag-over',
  DRAG_DROP: 'corvane://drag-drop',
  DRAG_LEAVE: 'corvane://drag-leave',
} as const);

export type BuiltinEventName = (typeof BuiltinEvent)[keyof typeof BuiltinEvent];
export type EventName = BuiltinEventName | (string & Record<never, never>);

export type EventTarget =
  | { kind: 'Any' }
  | { kind: 'AnyLabel'; label: string }
  | { kind: 'App' }
  | { kind: 'Window'; label: string }
  | { kind: 'Webview'; label: string }
  | { kind: 'WebviewWindow'; label: string };

export interface Event<T> {
  event: EventName;
  id: number;
  payload: T;
}

export type EventCallback<T> = (event: Event<T>) => void;
export type UnlistenFn = () => void;

export interface Options {
  // A label stands for every window and web view of that label.
  target?: string | EventTarget;
}

function targetOf(target: string | EventTarget | undefined): EventTarget {
  if (typeof target === 'string') return { kind: 'AnyLabel', label: target };
  return target ?? { kind: 'Any' };
}

// Forgets the page's handler first, so that no event reaches it while the host is asked.
async function unlisten(event: string, eventId: number): Promise<void> {
  eventPluginInternals()?.unregisterListener(event, eventId);
  await invoke('plugin:event|unlisten', { event, eventId });
}

export async function listen<T>(
  event: EventName,
  handler: EventCallback<T>,
  options?: Options,
): Promise<UnlistenFn> {
  const target = targetOf(options?.target);
  const handlerId = transformCallback(handler);
  const args = { event, target, handler: handlerId };
  const eventId = await withCallbacks([handlerId], () =>
    invoke<number>('plugin:event|listen', args),
  );
  return () => unlisten(event, eventId);
}

export async function once<T>(
  event: EventName,
  handler: EventCallback<T>,
  options?: Options,
): Promise<UnlistenFn> {
  return listen<T>(
    event,
    (delivered) => {
      // The page has forgotten the handler already; a refused unlisten only leaves the host
      // sending to nobody, so it is reported rather than thrown where no one can catch it.
      unlisten(event, delivered.id).catch(reportError);
      handler(delivered);
    },
    options,
  );
}

export async function emit<T>(event: string, payload?: T): Promise<void> {
  await invoke('plugin:event|emit', { event, payload });
}

export async function emitTo<T>(
  target: EventTarget | string,
  event: string,
  payload?: T,
): Promise<void> {
  await invoke('plugin:event|emit_to', { target: targetOf(target), event, payload });
}
