// The bridge object the host's page scripts install (`__CORVANE_INTERNALS__`) as the library
// sees it. Every function reads it when called, so the test doubles of the mocks namespace
// can stand in for it.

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

export function internals(): Internals {
  return pageGlobal.__CORVANE_INTERNALS__ as Internals;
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
