// Icons in the system's notification area, with their menu and tooltip.

import { Channel, invoke, Resource } from './core';
import { transformImage, type ImageInput } from './image';
import { withCallbacks } from './internals';
import type { Menu, Submenu } from './menu';

export interface TrayIconEvent {
  type: string;
  id: string;
  [member: string]: unknown;
}

export interface TrayIconOptions {
  id?: string;
  icon?: ImageInput;
  menu?: Menu | Submenu;
  tooltip?: string;
  title?: string;
  tempDirPath?: string;
  iconAsTemplate?: boolean;
  menuOnLeftClick?: boolean;
  showMenuOnLeftClick?: boolean;
  action?: (event: TrayIconEvent) => void;
}

function menuValue(menu: Menu | Submenu | null | undefined): [number, string] | null {
  return menu ? [menu.rid, menu.kind] : null;
}

export class TrayIcon extends Resource {
  readonly id: string;

  private constructor(rid: number, id: string) {
    super(rid);
    this.id = id;
  }

  static async new(options: TrayIconOptions = {}): Promise<TrayIcon> {
    const { action, menu, icon, ...rest } = options;
    const prepared: Record<string, unknown> = { ...rest };
    if (menu) prepared.menu = menuValue(menu);
    if (icon !== undefined) prepared.icon = transformImage(icon);
    const handler = new Channel<TrayIconEvent>(action);
    const [rid, id] = await withCallbacks([handler.id], () =>
      invoke<[number, string]>('plugin:tray|new', { options: prepared, handler }),
    );
    return new TrayIcon(rid, id);
  }

  static async getById(id: string): Promise<TrayIcon | null> {
    const rid = await invoke<number | null>('plugin:tray|get_by_id', { id });
    return rid === null ? null : new TrayIcon(rid, id);
  }

  static async removeById(id: string): Promise<void> {
    return await invoke('plugin:tray|remove_by_id', { id });
  }

  // Invokes a tray command on this icon with {rid} and the given members.
  #call(command: string, members: Record<string, unknown>): Promise<void> {
    return invoke(`plugin:tray|${command}`, { rid: this.rid, ...members });
  }

  setIcon(icon: ImageInput | null): Promise<void> {
    return this.#call('set_icon', { icon: transformImage(icon) });
  }
  setMenu(menu: Menu | Submenu | null): Promise<void> {
    return this.#call('set_menu', { menu: menuValue(menu) });
  }
  setTooltip(tooltip: string | null): Promise<void> {
    return this.#call('set_tooltip', { tooltip });
  }
  setTitle(title: string | null): Promise<void> { return this.#call('set_title', { title }); }
  setVisible(visible: boolean): Promise<void> { return this.#call('set_visible', { visible }); }
  setTempDirPath(path: string | null): Promise<void> {
    return this.#call('set_temp_dir_path', { path });
  }
  setIconAsTemplate(asTemplate: boolean): Promise<void> {
    return this.#call('set_icon_as_template', { asTemplate });
  }
  setMenuOnLeftClick(onLeft: boolean): Promise<void> {
    return this.#call('set_show_menu_on_left_click', { onLeft });
  }
  setShowMenuOnLeftClick(onLeft: boolean): Promise<void> {
    return this.#call('set_show_menu_on_left_click', { onLeft });
  }
}
