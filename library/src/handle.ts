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
import { reportError } from './internals';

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

  // All four events or none: when the host refuses one, the others are unlistened again and
  // the refusal is the answer.
  async onDragDropEvent(handler: EventCallback<DragDropEvent>): Promise<UnlistenFn> {
    const outcomes = await Promise.allSettled(
      DRAG_EVENTS.map(([name, payloadOf]) =>
        this.listen<DragPayload>(name, (event) =>
          handler({ ...event, payload: payloadOf(event.payload) }),
        ),
      ),
    );
    const unlistens = outcomes.flatMap((outcome) =>
      outcome.status === 'fulfilled' ? [outcome.value] : [],
    );
    // Settles when the host has unlistened all of them.
    const unlistenAll = async () => {
      await Promise.all(unlistens.map((unlisten) => unlisten()));
    };
    const refused = outcomes.find((outcome) => outcome.status === 'rejected');
    if (refused) {
      unlistenAll().catch(reportError);
      throw (refused as PromiseRejectedResult).reason;
    }
    return unlistenAll;
  }

  // Sends the handle's create command and reports the outcome as a local event: "created"
  // when the host made it, "error" when it refused. What the listeners do is not the outcome.
  protected create(cmd: string, args: InvokeArgs): void {
    invoke(cmd, args).then(
      () => this.#emitLocally('corvane://created', undefined),
      (error: unknown) => this.#emitLocally('corvane://error', error),
    );
  }

  #listenLocally<T>(event: string, handler: EventCallback<T>): UnlistenFn {
    (this.listeners[event] ??= []).push(handler);
    return () => {
      const handlers = this.listeners[event];
      const at = handlers.indexOf(handler);
      if (at !== -1) handlers.splice(at, 1);
    };
  }

  // Every listener hears the event; one that throws is reported and stops no other.
  #emitLocally(event: string, payload: unknown): void {
    for (const handler of [...(this.listeners[event] ?? [])]) {
      try {
        handler({ event, id: -1, payload });
      } catch (error) {
        reportError(error);
      }
    }
  }
}
