// A window and its one web view under one label: every window method, and the web view's
// methods where the window has none of that name.

import { invoke } from './core';
import type { HandleKind } from './handle';
import { internals } from './internals';
import { Webview } from './webview';
import { creationOptions, Window, type Color, type WindowOptions } from './window';

export type WebviewWindowOptions = WindowOptions;

export class WebviewWindow extends Window {
  constructor(label: string, options: WebviewWindowOptions = {}) {
    super(label, { skip: true });
    if (!options.skip) {
      this.create('plugin:webview|create_webview_window', {
        options: creationOptions(label, options),
      });
    }
  }

  static override getCurrent(): WebviewWindow {
    return getCurrentWebviewWindow();
  }

  static override async getAll(): Promise<WebviewWindow[]> {
    return getAllWebviewWindows();
  }

  static override async getByLabel(label: string): Promise<WebviewWindow | null> {
    return (await getAllWebviewWindows()).find((window) => window.label === label) ?? null;
  }

  protected override kind(): HandleKind {
    return 'WebviewWindow';
  }

  // Both the window's and the web view's background.
  override async setBackgroundColor(color: Color | null): Promise<void> {
    await super.setBackgroundColor(color);
    await Webview.prototype.setBackgroundColor.call(this, color);
  }
}

// The web view methods the window has no method of that name for.
type WebviewOnly = Exclude<keyof Webview, keyof Window | 'window'>;
export interface WebviewWindow extends Pick<Webview, WebviewOnly> {}

for (const name of Object.getOwnPropertyNames(Webview.prototype)) {
  if (name in Window.prototype) continue;
  const method = Object.getOwnPropertyDescriptor(Webview.prototype, name) as PropertyDescriptor;
  Object.defineProperty(WebviewWindow.prototype, name, method);
}

export function getCurrentWebviewWindow(): WebviewWindow {
  return new WebviewWindow(internals().metadata.currentWebview.label, { skip: true });
}

export async function getAllWebviewWindows(): Promise<WebviewWindow[]> {
  const labels = await invoke<string[]>('plugin:window|get_all_windows');
  return labels.map((label) => new WebviewWindow(label, { skip: true }));
}
