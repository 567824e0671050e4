// Web views: the handle class over the host's web view commands and the current web view.

import { invoke } from './core';
import {
  LogicalPosition,
  LogicalSize,
  PhysicalPosition,
  PhysicalSize,
  Position,
  Size,
  positionValue,
  sizeValue,
} from './dpi';
import { Handle, type HandleKind } from './handle';
import { internals } from './internals';
import {
  creationOptions,
  getCurrentWindow,
  Window,
  type Color,
  type WindowOptions,
} from './window';

type AnySize = LogicalSize | PhysicalSize | Size;
type AnyPosition = LogicalPosition | PhysicalPosition | Position;

// A reference the host answers get_all_webviews with.
interface WebviewReference {
  label: string;
  windowLabel: string;
}

export type WebviewOptions = WindowOptions;

// Invokes a web view command on the web view with that label, with `value` for setters. A
// function rather than a method, since web view windows borrow the methods that use it.
function callWebview<T>(handle: { label: string }, command: string, value?: unknown): Promise<T> {
  const args = value === undefined ? { label: handle.label } : { label: handle.label, value };
  return invoke<T>(`plugin:webview|${command}`, args);
}

export class Webview extends Handle {
  window: Window;

  // Without the option `skip`, asks the host to create the web view inside `window`.
  constructor(window: Window, label: string, options: WebviewOptions = {}) {
    super(label);
    this.window = window;
    if (!options.skip) {
      this.create('plugin:webview|create_webview', {
        windowLabel: window.label,
        options: creationOptions(label, options),
      });
    }
  }

  static getCurrent(): Webview {
    return getCurrentWebview();
  }

  static async getAll(): Promise<Webview[]> {
    return getAllWebviews();
  }

  static async getByLabel(label: string): Promise<Webview | null> {
    return (await getAllWebviews()).find((webview) => webview.label === label) ?? null;
  }

  protected kind(): HandleKind {
    return 'Webview';
  }

  async position(): Promise<PhysicalPosition> {
    const position = await callWebview<{ x: number; y: number }>(this, 'webview_position');
    return new PhysicalPosition(position);
  }
  async size(): Promise<PhysicalSize> {
    const size = await callWebview<{ width: number; height: number }>(this, 'webview_size');
    return new PhysicalSize(size);
  }
  close(): Promise<void> { return callWebview(this, 'webview_close'); }
  hide(): Promise<void> { return callWebview(this, 'webview_hide'); }
  show(): Promise<void> { return callWebview(this, 'webview_show'); }
  setSize(size: AnySize): Promise<void> {
    return callWebview(this, 'set_webview_size', sizeValue(size));
  }
  setPosition(position: AnyPosition): Promise<void> {
    return callWebview(this, 'set_webview_position', positionValue(position));
  }
  setFocus(): Promise<void> { return callWebview(this, 'set_webview_focus'); }
  setAutoResize(value: boolean): Promise<void> {
    return callWebview(this, 'set_webview_auto_resize', value);
  }
  setZoom(value: number): Promise<void> { return callWebview(this, 'set_webview_zoom', value); }
  setBackgroundColor(color: Color | null): Promise<void> {
    return callWebview(this, 'set_webview_background_color', color);
  }
  reparent(window: Window | string): Promise<void> {
    const windowLabel = typeof window === 'string' ? window : window.label;
    return invoke('plugin:webview|reparent', { label: this.label, window: windowLabel });
  }
  clearAllBrowsingData(): Promise<void> {
    return invoke('plugin:webview|clear_all_browsing_data');
  }
}

export function getCurrentWebview(): Webview {
  return new Webview(getCurrentWindow(), internals().metadata.currentWebview.label, {
    skip: true,
  });
}

export async function getAllWebviews(): Promise<Webview[]> {
  const references = await invoke<WebviewReference[]>('plugin:webview|get_all_webviews');
  return references.map(
    ({ label, windowLabel }) =>
      new Webview(new Window(windowLabel, { skip: true }), label, { skip: true }),
  );
}
