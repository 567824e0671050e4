// What window, web view and web view window handles share: a label, the local events of
// their creation, and listening or emitting with themselves as the event target.

import { invoke, type InvokeArgs } from './core';
import { PhysicalPosition } from './dpi';
import {
  emit,
  emitTo,
  listen,
  once,
  type EventCallback,
  type EventName,
  type EventTarget,
  type UnlistenFn,
} from './event';

// Events a handle raises only for its own listeners, never through the host.
const LOCAL_EVENTS: readonly string[] = ['corvane://created', 'corvane://error'];

export type HandleKind = 'Window' | 'Webview' | 'WebviewWindow';

type Position = { x: number; y: number };

export type DragDropEvent =
  | { type: 'enter'; paths: string[]; position: PhysicalPosition }
  | { type: 'over'; position: PhysicalPosition }
  | { type: 'drop'; paths: string[]; position: PhysicalPosition }
  | { type: 'leave' };

type DragPayload = { paths?: string[]; position?: Position } | null;

// The four drag events and how each payload is handed to the handler.
const DRAG_EVENTS: ReadonlyArray<[string, (payload: DragPayload) => DragDropEvent]> = [
  ['corvane://drag-enter', (p) => ({ type: 'enter', paths: p!.paths!, position: physical(p) })],
  ['corvane://drag-over', (p) => ({ type: 'over', position: physical(p) })],
  ['corvane://drag-drop', (p) => ({ type: 'drop', paths: p!.paths!, position: physical(p) })],
  ['corvane://drag-leave', () => ({ type: 'leave' })],
];

function physical(payload: DragPayload): PhysicalPosition {
  return new PhysicalPosition(payload!.position!);
}

export abstract class Handle {
  label: string;
  // Handlers of the local events, by event name.
  listeners: Record<string, Array<EventCallback<any>>> = Object.create(null);

  constructor(label: string) {
    this.label = label;
  }

  protected abstract kind(): HandleKind;

  protected target(): EventTarget {
    return { kind: this.kind(), label: this.label };
  }

  async listen<T>(event: EventName, handler: EventCallback<T>): Promise<UnlistenFn> {
    if (LOCAL_EVENTS.includes(event)) return this.#listenLocally(event, handler);
    return listen(event, handler, { target: this.target() });
  }

  async once<T>(event: EventName, handler: EventCallback<T>): Promise<UnlistenFn> {
    if (!LOCAL_EVENTS.includes(event)) return once(event, handler, { target: this.target() });
    const unlisten = this.#listenLocally<T>(event, (delivered) => {
      unlisten();
      handler(delivered);
    });
    return unlisten;
  }

  async emit<T>(event: string, payload?: T): Promise<void> {
    if (LOCAL_EVENTS.includes(event)) return this.#emitLocally(event, payload);
    return emit(event, payload);
  }

  async emitTo<T>(target: string | EventTarget, event: string, payload?: T): Promise<void> {
    if (LOCAL_EVENTS.includes(event)) return this.#emitLocally(event, payload);
    return emitTo(target, event, payload);
  }

  async onDragDropEvent(handler: EventCallback<DragDropEvent>): Promise<UnlistenFn> {
    const unlistens = await Promise.all(
      DRAG_EVENTS.map(([name, payloadOf]) =>
        this.listen<DragPayload>(name, (event) =>
          handler({ ...event, payload: payloadOf(event.payload) }),
        ),
      ),
    );
    return () => unlistens.forEach((unlisten) => unlisten());
  }

  // Sends the handle's create command and reports the outcome as a local event.
  protected create(cmd: string, args: InvokeArgs): void {
    invoke(cmd, args)
      .then(() => this.emit('corvane://created'))
      .catch((error: unknown) => this.emit('corvane://error', error));
  }

  #listenLocally<T>(event: string, handler: EventCallback<T>): UnlistenFn {
    (this.listeners[event] ??= []).push(handler);
    return () => {
      const handlers = this.listeners[event];
      const at = handlers.indexOf(handler);
      if (at !== -1) handlers.splice(at, 1);
    };
  }

  #emitLocally(event: string, payload: unknown): void {
    for (const handler of [...(this.listeners[event] ?? [])]) {
      handler({ event, id: -1, payload });
    }
  }
}
