// The bridge object the host's page scripts install (`__CORVANE_INTERNALS__`) as the library
// sees it. Every function reads it when called, so the test doubles of the mocks namespace
// can stand in front of it.

export type InvokeArgs = Record<string, unknown> | number[] | ArrayBuffer | Uint8Array;

export interface InvokeOptions {
  headers?: Record<string, string>;
}

export interface Metadata {
  currentWindow: { label: string };
  currentWebview: { label: string };
}

export interface Internals {
  invoke<T>(cmd: string, args?: InvokeArgs, options?: InvokeOptions): Promise<T>;
  transformCallback(callback?: (response: any) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
  runCallback(id: number, data: unknown): unknown;
  convertFileSrc(filePath: string, protocol?: string): string;
  metadata: Metadata;
  plugins: { path?: { sep: string; delimiter: string } };
}

export interface EventPluginInternals {
  unregisterListener(event: string, eventId: number): void;
}

type PageGlobal = typeof globalThis & {
  __CORVANE_INTERNALS__?: Internals;
  __CORVANE_EVENT_PLUGIN_INTERNALS__?: EventPluginInternals;
  isCorvane?: unknown;
};

export const pageGlobal = globalThis as PageGlobal;

// The test doubles in use (mocks.ts). The bridge defines its members once and for all, so the
// doubles are objects of their own that the library reads before the bridge's: `internals`
// inherits every member it does not define from the bridge object.
export const doubles: {
  internals: Record<string, unknown> | null;
  eventPlugin: EventPluginInternals | null;
} = { internals: null, eventPlugin: null };

export function internals(): Internals {
  return (doubles.internals ?? pageGlobal.__CORVANE_INTERNALS__) as Internals;
}

export function eventPluginInternals(): EventPluginInternals | undefined {
  return doubles.eventPlugin ?? pageGlobal.__CORVANE_EVENT_PLUGIN_INTERNALS__;
}

// Reports an error that no caller can receive (a listener that threw, a clean-up the host
// refused) without ending the work that met it.
export function reportError(error: unknown): void {
  console.error(error);
}

// Runs a call that hands the host callbacks (event handlers, channels); when the host refuses
// it, those callbacks can never be called, so the page forgets them.
export async function withCallbacks<T>(ids: number[], call: () => Promise<T>): Promise<T> {
  try {
    return await call();
  } catch (error) {
    for (const id of ids) internals().unregisterCallback(id);
    throw error;
  }
}
