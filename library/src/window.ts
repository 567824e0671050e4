// Windows: the handle class over the host's window commands, the current window, the
// monitors, and the adaptors that turn window events into typed values.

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
import type { Event, EventCallback, UnlistenFn } from './event';
import { Handle, type HandleKind } from './handle';
import { transformImage, type ImageInput } from './image';
import { internals } from './internals';
import type { Theme } from './app';

export type { DragDropEvent } from './handle';
export type { Theme } from './app';

export enum UserAttentionType {
  Critical = 1,
  Informational = 2,
}

// What the host expects for each attention type.
const ATTENTION_VALUES: Record<UserAttentionType, { type: string }> = {
  [UserAttentionType.Critical]: { type: 'Critical' },
  [UserAttentionType.Informational]: { type: 'Informational' },
};

export type CursorIcon =
  | 'default' | 'crosshair' | 'hand' | 'arrow' | 'move' | 'text' | 'wait' | 'help'
  | 'progress' | 'notAllowed' | 'contextMenu' | 'cell' | 'verticalText' | 'alias' | 'copy'
  | 'noDrop' | 'grab' | 'grabbing' | 'allScroll' | 'zoomIn' | 'zoomOut' | 'eResize'
  | 'nResize' | 'neResize' | 'nwResize' | 'sResize' | 'seResize' | 'swResize' | 'wResize'
  | 'ewResize' | 'nsResize' | 'neswResize' | 'nwseResize' | 'colResize' | 'rowResize';

export type ResizeDirection =
  | 'East' | 'North' | 'NorthEast' | 'NorthWest' | 'South' | 'SouthEast' | 'SouthWest'
  | 'West';

export type TitleBarStyle = 'visible' | 'transparent' | 'overlay';

export enum Effect {
  AppearanceBased = 'appearanceBased',
  Light = 'light',
  Dark = 'dark',
  MediumLight = 'mediumLight',
  UltraDark = 'ultraDark',
  Titlebar = 'titlebar',
  Selection = 'selection',
  Menu = 'menu',
  Popover = 'popover',
  Sidebar = 'sidebar',
  HeaderView = 'headerView',
  Sheet = 'sheet',
  WindowBackground = 'windowBackground',
  HudWindow = 'hudWindow',
  FullScreenUI = 'fullScreenUI',
  Tooltip = 'tooltip',
  ContentBackground = 'contentBackground',
  UnderWindowBackground = 'underWindowBackground',
  UnderPageBackground = 'underPageBackground',
  Mica = 'mica',
  MicaDark = 'micaDark',
  MicaLight = 'micaLight',
  Blur = 'blur',
  Acrylic = 'acrylic',
  Tabbed = 'tabbed',
  TabbedDark = 'tabbedDark',
  TabbedLight = 'tabbedLight',
}

export enum EffectState {
  FollowsWindowActiveState = 'followsWindowActiveState',
  Active = 'active',
  Inactive = 'inactive',
}

export type Color =
  | string
  | [number, number, number]
  | [number, number, number, number]
  | { red: number; green: number; blue: number; alpha?: number };

export interface Effects {
  effects: Effect[];
  state?: EffectState | null;
  radius?: number | null;
  color?: Color | null;
}

export enum ProgressBarStatus {
  None = 'none',
  Normal = 'normal',
  Indeterminate = 'indeterminate',
  Paused = 'paused',
  Error = 'error',
}

export interface ProgressBarState {
  status?: ProgressBarStatus | null;
  progress?: number | null;
}

// Limits in logical pixels; a side left out is unlimited.
export interface SizeConstraints {
  minWidth?: number | null;
  minHeight?: number | null;
  maxWidth?: number | null;
  maxHeight?: number | null;
}

export interface Monitor {
  name: string | null;
  scaleFactor: number;
  position: PhysicalPosition;
  size: PhysicalSize;
  workArea: { position: PhysicalPosition; size: PhysicalSize };
}

type MonitorRecord = {
  name: string | null;
  scaleFactor: number;
  position: { x: number; y: number };
  size: { width: number; height: number };
  workArea: { position: { x: number; y: number }; size: { width: number; height: number } };
};

type AnySize = LogicalSize | PhysicalSize | Size;
type AnyPosition = LogicalPosition | PhysicalPosition | Position;

// Settings of a new window; `skip` makes a handle for an existing window without a call.
export interface WindowOptions {
  skip?: boolean;
  parent?: Window | string;
  [setting: string]: unknown;
}

function monitorOf(record: MonitorRecord | null): Monitor | null {
  if (record === null) return null;
  return {
    name: record.name,
    scaleFactor: record.scaleFactor,
    position: new PhysicalPosition(record.position),
    size: new PhysicalSize(record.size),
    workArea: {
      position: new PhysicalPosition(record.workArea.position),
      size: new PhysicalSize(record.workArea.size),
    },
  };
}

function logicalLimit(value: number | null | undefined): { Logical: number } | null {
  return value === null || value === undefined ? null : { Logical: value };
}

// The settings as the create commands take them: the handle's label, the parent by label.
export function creationOptions(label: string, options: WindowOptions): Record<string, unknown> {
  const { skip: _skip, parent, ...settings } = options;
  const parentLabel = typeof parent === 'string' ? parent : parent?.label;
  return { ...settings, label, ...(parentLabel === undefined ? {} : { parent: parentLabel }) };
}

// The event object of a close request; the window is destroyed after the handler unless the
// handler called preventDefault.
export class CloseRequestedEvent {
  event: string;
  id: number;
  #preventDefault = false;

  constructor(event: Event<unknown>) {
    this.event = event.event;
    this.id = event.id;
  }

  preventDefault(): void {
    this.#preventDefault = true;
  }

  isPreventDefault(): boolean {
    return this.#preventDefault;
  }
}

export class Window extends Handle {
  constructor(label: string, options: WindowOptions = {}) {
    super(label);
    if (!options.skip) {
      this.create('plugin:window|create', { options: creationOptions(label, options) });
    }
  }

  static getCurrent(): Window {
    return getCurrentWindow();
  }

  static async getAll(): Promise<Window[]> {
    return getAllWindows();
  }

  static async getByLabel(label: string): Promise<Window | null> {
    return (await getAllWindows()).find((window) => window.label === label) ?? null;
  }

  static async getFocusedWindow(): Promise<Window | null> {
    for (const window of await getAllWindows()) {
      if (await window.isFocused()) return window;
    }
    return null;
  }

  protected kind(): HandleKind {
    return 'Window';
  }

  // Invokes a window command on this window, with `value` for setters.
  protected call<T>(command: string, value?: unknown): Promise<T> {
    const args = value === undefined ? { label: this.label } : { label: this.label, value };
    return invoke<T>(`plugin:window|${command}`, args);
  }

  scaleFactor(): Promise<number> { return this.call('scale_factor'); }
  async innerPosition(): Promise<PhysicalPosition> {
    return new PhysicalPosition(await this.call<{ x: number; y: number }>('inner_position'));
  }
  async outerPosition(): Promise<PhysicalPosition> {
    return new PhysicalPosition(await this.call<{ x: number; y: number }>('outer_position'));
  }
  async innerSize(): Promise<PhysicalSize> {
    return new PhysicalSize(await this.call<{ width: number; height: number }>('inner_size'));
  }
  async outerSize(): Promise<PhysicalSize> {
    return new PhysicalSize(await this.call<{ width: number; height: number }>('outer_size'));
  }
  isFullscreen(): Promise<boolean> { return this.call('is_fullscreen'); }
  isMinimized(): Promise<boolean> { return this.call('is_minimized'); }
  isMaximized(): Promise<boolean> { return this.call('is_maximized'); }
  isFocused(): Promise<boolean> { return this.call('is_focused'); }
  isDecorated(): Promise<boolean> { return this.call('is_decorated'); }
  isResizable(): Promise<boolean> { return this.call('is_resizable'); }
  isMaximizable(): Promise<boolean> { return this.call('is_maximizable'); }
  isMinimizable(): Promise<boolean> { return this.call('is_minimizable'); }
  isClosable(): Promise<boolean> { return this.call('is_closable'); }
  isVisible(): Promise<boolean> { return this.call('is_visible'); }
  isEnabled(): Promise<boolean> { return this.call('is_enabled'); }
  isAlwaysOnTop(): Promise<boolean> { return this.call('is_always_on_top'); }
  title(): Promise<string> { return this.call('title'); }
  theme(): Promise<Theme | null> { return this.call('theme'); }

  center(): Promise<void> { return this.call('center'); }
  requestUserAttention(type: UserAttentionType | null): Promise<void> {
    return this.call('request_user_attention', type === null ? null : ATTENTION_VALUES[type]);
  }
  setResizable(value: boolean): Promise<void> { return this.call('set_resizable', value); }
  setEnabled(value: boolean): Promise<void> { return this.call('set_enabled', value); }
  setMaximizable(value: boolean): Promise<void> { return this.call('set_maximizable', value); }
  setMinimizable(value: boolean): Promise<void> { return this.call('set_minimizable', value); }
  setClosable(value: boolean): Promise<void> { return this.call('set_closable', value); }
  setTitle(value: string): Promise<void> { return this.call('set_title', value); }
  maximize(): Promise<void> { return this.call('maximize'); }
  unmaximize(): Promise<void> { return this.call('unmaximize'); }
  toggleMaximize(): Promise<void> { return this.call('toggle_maximize'); }
  minimize(): Promise<void> { return this.call('minimize'); }
  unminimize(): Promise<void> { return this.call('unminimize'); }
  show(): Promise<void> { return this.call('show'); }
  hide(): Promise<void> { return this.call('hide'); }
  close(): Promise<void> { return this.call('close'); }
  destroy(): Promise<void> { return this.call('destroy'); }
  setDecorations(value: boolean): Promise<void> { return this.call('set_decorations', value); }
  setShadow(value: boolean): Promise<void> { return this.call('set_shadow', value); }
  setEffects(effects: Effects): Promise<void> { return this.call('set_effects', effects); }
  clearEffects(): Promise<void> { return this.call('set_effects', null); }
  setAlwaysOnTop(value: boolean): Promise<void> { return this.call('set_always_on_top', value); }
  setAlwaysOnBottom(value: boolean): Promise<void> {
    return this.call('set_always_on_bottom', value);
  }
  setContentProtected(value: boolean): Promise<void> {
    return this.call('set_content_protected', value);
  }
  setSize(size: AnySize): Promise<void> { return this.call('set_size', sizeValue(size)); }
  setMinSize(size: AnySize | null | undefined): Promise<void> {
    return this.call('set_min_size', size ? sizeValue(size) : null);
  }
  setMaxSize(size: AnySize | null | undefined): Promise<void> {
    return this.call('set_max_size', size ? sizeValue(size) : null);
  }
  setSizeConstraints(constraints: SizeConstraints | null | undefined): Promise<void> {
    return this.call('set_size_constraints', {
      minWidth: logicalLimit(constraints?.minWidth),
      minHeight: logicalLimit(constraints?.minHeight),
      maxWidth: logicalLimit(constraints?.maxWidth),
      maxHeight: logicalLimit(constraints?.maxHeight),
    });
  }
  setPosition(position: AnyPosition): Promise<void> {
    return this.call('set_position', positionValue(position));
  }
  setFullscreen(value: boolean): Promise<void> { return this.call('set_fullscreen', value); }
  setSimpleFullscreen(value: boolean): Promise<void> {
    return this.call('set_simple_fullscreen', value);
  }
  setFocus(): Promise<void> { return this.call('set_focus'); }
  setFocusable(value: boolean): Promise<void> { return this.call('set_focusable', value); }
  setIcon(icon: ImageInput): Promise<void> { return this.call('set_icon', transformImage(icon)); }
  setSkipTaskbar(value: boolean): Promise<void> { return this.call('set_skip_taskbar', value); }
  setCursorGrab(value: boolean): Promise<void> { return this.call('set_cursor_grab', value); }
  setCursorVisible(value: boolean): Promise<void> {
    return this.call('set_cursor_visible', value);
  }
  setCursorIcon(icon: CursorIcon): Promise<void> { return this.call('set_cursor_icon', icon); }
  setBackgroundColor(color: Color | null): Promise<void> {
    return this.call('set_background_color', color);
  }
  setCursorPosition(position: AnyPosition): Promise<void> {
    return this.call('set_cursor_position', positionValue(position));
  }
  setIgnoreCursorEvents(value: boolean): Promise<void> {
    return this.call('set_ignore_cursor_events', value);
  }
  startDragging(): Promise<void> { return this.call('start_dragging'); }
  startResizeDragging(direction: ResizeDirection): Promise<void> {
    return this.call('start_resize_dragging', direction);
  }
  setBadgeCount(count?: number | null): Promise<void> {
    return this.call('set_badge_count', count ?? null);
  }
  setBadgeLabel(label?: string | null): Promise<void> {
    return this.call('set_badge_label', label ?? null);
  }
  setOverlayIcon(icon?: ImageInput | null): Promise<void> {
    return this.call('set_overlay_icon', icon ? transformImage(icon) : null);
  }
  setProgressBar(state: ProgressBarState): Promise<void> {
    return this.call('set_progress_bar', state);
  }
  setVisibleOnAllWorkspaces(value: boolean): Promise<void> {
    return this.call('set_visible_on_all_workspaces', value);
  }
  setTitleBarStyle(style: TitleBarStyle): Promise<void> {
    return this.call('set_title_bar_style', style);
  }
  setTheme(theme?: Theme | null): Promise<void> { return this.call('set_theme', theme ?? null); }

  async onResized(handler: EventCallback<PhysicalSize>): Promise<UnlistenFn> {
    return this.listen<{ width: number; height: number }>('corvane://resize', (event) =>
      handler({ ...event, payload: new PhysicalSize(event.payload) }),
    );
  }

  async onMoved(handler: EventCallback<PhysicalPosition>): Promise<UnlistenFn> {
    return this.listen<{ x: number; y: number }>('corvane://move', (event) =>
      handler({ ...event, payload: new PhysicalPosition(event.payload) }),
    );
  }

  // The host leaves a close to the page while such a listener exists: the window is
  // destroyed once the handler has finished, unless it called preventDefault.
  async onCloseRequested(
    handler: (event: CloseRequestedEvent) => void | Promise<void>,
  ): Promise<UnlistenFn> {
    return this.listen<null>('corvane://close-requested', async (event) => {
      const request = new CloseRequestedEvent(event);
      await handler(request);
      if (!request.isPreventDefault()) await this.destroy();
    });
  }

  async onFocusChanged(handler: EventCallback<boolean>): Promise<UnlistenFn> {
    const unlistenFocus = await this.listen<null>('corvane://focus', (event) =>
      handler({ ...event, payload: true }),
    );
    const unlistenBlur = await this.listen<null>('corvane://blur', (event) =>
      handler({ ...event, payload: false }),
    );
    return () => {
      unlistenFocus();
      unlistenBlur();
    };
  }

  async onScaleChanged(
    handler: EventCallback<{ scaleFactor: number; size: { width: number; height: number } }>,
  ): Promise<UnlistenFn> {
    return this.listen('corvane://scale-change', handler);
  }

  async onThemeChanged(handler: EventCallback<Theme>): Promise<UnlistenFn> {
    return this.listen('corvane://theme-changed', handler);
  }
}

export function getCurrentWindow(): Window {
  return new Window(internals().metadata.currentWindow.label, { skip: true });
}

export async function getAllWindows(): Promise<Window[]> {
  const labels = await invoke<string[]>('plugin:window|get_all_windows');
  return labels.map((label) => new Window(label, { skip: true }));
}

export async function currentMonitor(): Promise<Monitor | null> {
  return monitorOf(await invoke<MonitorRecord | null>('plugin:window|current_monitor'));
}

export async function primaryMonitor(): Promise<Monitor | null> {
  return monitorOf(await invoke<MonitorRecord | null>('plugin:window|primary_monitor'));
}

export async function monitorFromPoint(x: number, y: number): Promise<Monitor | null> {
  return monitorOf(
    await invoke<MonitorRecord | null>('plugin:window|monitor_from_point', { x, y }),
  );
}

export async function availableMonitors(): Promise<Monitor[]> {
  const records = await invoke<MonitorRecord[]>('plugin:window|available_monitors');
  return records.map((record) => monitorOf(record) as Monitor);
}

export async function cursorPosition(): Promise<PhysicalPosition> {
  const position = await invoke<{ x: number; y: number }>('plugin:window|cursor_position');
  return new PhysicalPosition(position);
}
