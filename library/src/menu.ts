// Native menus: menus, submenus and their items, held by the host and addressed by resource
// id and kind. An item's `action` receives its activations over a channel.

import { Channel, invoke, Resource } from './core';
import { LogicalPosition, PhysicalPosition, Position, positionValue } from './dpi';
import { transformImage, type ImageInput } from './image';
import { withCallbacks } from './internals';
import type { Window } from './window';

export type ItemKind = 'MenuItem' | 'Check' | 'Icon' | 'Predefined' | 'Submenu' | 'Menu';

export enum NativeIcon {
  Add = 'Add', Advanced = 'Advanced', Bluetooth = 'Bluetooth', Bookmarks = 'Bookmarks',
  Caution = 'Caution', ColorPanel = 'ColorPanel', ColumnView = 'ColumnView',
  Computer = 'Computer', EnterFullScreen = 'EnterFullScreen', Everyone = 'Everyone',
  ExitFullScreen = 'ExitFullScreen', FlowView = 'FlowView', Folder = 'Folder',
  FolderBurnable = 'FolderBurnable', FolderSmart = 'FolderSmart',
  FollowLinkFreestanding = 'FollowLinkFreestanding', FontPanel = 'FontPanel',
  GoLeft = 'GoLeft', GoRight = 'GoRight', Home = 'Home', IChatTheater = 'IChatTheater',
  IconView = 'IconView', Info = 'Info', InvalidDataFreestanding = 'InvalidDataFreestanding',
  LeftFacingTriangle = 'LeftFacingTriangle', ListView = 'ListView', LockLocked = 'LockLocked',
  LockUnlocked = 'LockUnlocked', MenuMixedState = 'MenuMixedState',
  MenuOnState = 'MenuOnState', MobileMe = 'MobileMe', MultipleDocuments = 'MultipleDocuments',
  Network = 'Network', Path = 'Path', PreferencesGeneral = 'PreferencesGeneral',
  QuickLook = 'QuickLook', RefreshFreestanding = 'RefreshFreestanding', Refresh = 'Refresh',
  Remove = 'Remove', RevealFreestanding = 'RevealFreestanding',
  RightFacingTriangle = 'RightFacingTriangle', Share = 'Share', Slideshow = 'Slideshow',
  SmartBadge = 'SmartBadge', StatusAvailable = 'StatusAvailable', StatusNone = 'StatusNone',
  StatusPartiallyAvailable = 'StatusPartiallyAvailable',
  StatusUnavailable = 'StatusUnavailable', StopProgressFreestanding = 'StopProgressFreestanding',
  StopProgress = 'StopProgress', TrashEmpty = 'TrashEmpty', TrashFull = 'TrashFull',
  User = 'User', UserAccounts = 'UserAccounts', UserGroup = 'UserGroup', UserGuest = 'UserGuest',
}

export type PredefinedItem =
  | 'Separator' | 'Copy' | 'Cut' | 'Paste' | 'SelectAll' | 'Undo' | 'Redo' | 'Minimize'
  | 'Maximize' | 'Fullscreen' | 'Hide' | 'HideOthers' | 'ShowAll' | 'CloseWindow' | 'Quit'
  | 'Services' | { About: AboutMetadata | null };

export interface AboutMetadata {
  name?: string;
  version?: string;
  shortVersion?: string;
  authors?: string[];
  comments?: string;
  copyright?: string;
  license?: string;
  website?: string;
  websiteLabel?: string;
  credits?: string;
  icon?: ImageInput;
}

type Action = (id: string) => void;
export type MenuIcon = NativeIcon | ImageInput;

export interface MenuItemOptions {
  id?: string;
  text: string;
  enabled?: boolean;
  accelerator?: string;
  action?: Action;
}
export interface CheckMenuItemOptions extends MenuItemOptions {
  checked?: boolean;
}
export interface IconMenuItemOptions extends MenuItemOptions {
  icon?: MenuIcon | null;
}
export interface PredefinedMenuItemOptions {
  item: PredefinedItem;
  text?: string;
}
export interface SubmenuOptions {
  id?: string;
  text: string;
  enabled?: boolean;
  items?: MenuEntry[];
  icon?: MenuIcon | null;
}
export interface MenuOptions {
  id?: string;
  items?: MenuEntry[];
}

// An entry of a container: an existing item, or the options of a new one.
export type MenuEntry =
  | MenuItemBase
  | MenuItemOptions
  | CheckMenuItemOptions
  | IconMenuItemOptions
  | PredefinedMenuItemOptions
  | SubmenuOptions;

// A child of a container as the host reports it: [rid, id, kind].
type ItemTriple = [number, string, ItemKind];

function iconValue(icon: MenuIcon | null | undefined): unknown {
  return typeof icon === 'string' ? icon : transformImage(icon);
}

function isAbout(item: unknown): item is { About: AboutMetadata | null } {
  return typeof item === 'object' && item !== null && 'About' in item;
}

// The About item as the host takes it: its icon, like every other, as an image argument.
function aboutValue({ About: metadata }: { About: AboutMetadata | null }): unknown {
  if (!metadata || !('icon' in metadata)) return { About: metadata };
  return { About: { ...metadata, icon: transformImage(metadata.icon) } };
}

// The options as the host takes them: an action becomes a channel's handler, icons become
// image ids (the About item's too), existing nested items [rid, kind] and new nested items are
// prepared the same way.
// The channels made on the way are added to `channels`.
function prepareOptions(
  options: Record<string, unknown>,
  channels: Channel<string>[],
): Record<string, unknown> {
  const { action, ...prepared } = options as Record<string, unknown> & { action?: Action };
  if (action) {
    prepared.handler = new Channel<string>(action);
    channels.push(prepared.handler as Channel<string>);
  }
  if ('icon' in prepared) prepared.icon = iconValue(prepared.icon as MenuIcon | null);
  if (isAbout(prepared.item)) prepared.item = aboutValue(prepared.item);
  if (Array.isArray(prepared.items)) {
    prepared.items = prepared.items.map((entry) => entryValue(entry, channels));
  }
  return prepared;
}

function entryValue(entry: MenuEntry, channels: Channel<string>[]): unknown {
  if (entry instanceof MenuItemBase) return [entry.rid, entry.kind];
  return prepareOptions(entry as unknown as Record<string, unknown>, channels);
}

// The entries as a container command takes them, forgetting their channels if it is refused.
function withEntries<T>(
  items: MenuEntry | MenuEntry[],
  call: (entries: unknown[]) => Promise<T>,
): Promise<T> {
  const channels: Channel<string>[] = [];
  const entries = (Array.isArray(items) ? items : [items]).map((e) => entryValue(e, channels));
  return withCallbacks(
    channels.map((channel) => channel.id),
    () => call(entries),
  );
}

// Creates a menu object of that kind; the channel sent as `handler` receives the actions.
async function newMenuObject(
  kind: ItemKind,
  options: object | undefined,
): Promise<[number, string]> {
  const channels: Channel<string>[] = [];
  const { handler, ...prepared } = prepareOptions({ ...(options ?? {}) }, channels);
  const itemHandler = (handler as Channel<string> | undefined) ?? new Channel<string>();
  if (!handler) channels.push(itemHandler);
  return withCallbacks(
    channels.map((channel) => channel.id),
    () => {
      const args = { kind, options: prepared, handler: itemHandler };
      return invoke<[number, string]>('plugin:menu|new', args);
    },
  );
}

export class MenuItemBase extends Resource {
  readonly #id: string;
  readonly #kind: ItemKind;

  get id(): string {
    return this.#id;
  }

  get kind(): ItemKind {
    return this.#kind;
  }

  protected constructor(rid: number, id: string, kind: ItemKind) {
    super(rid);
    this.#id = id;
    this.#kind = kind;
  }

  // Invokes a menu command on this object with {rid, kind} and the given members.
  protected call<T>(command: string, members: Record<string, unknown> = {}): Promise<T> {
    return invoke<T>(`plugin:menu|${command}`, { rid: this.rid, kind: this.kind, ...members });
  }
}

// Text and enabled state, shared by the item kinds that have them.
class TextItem extends MenuItemBase {
  text(): Promise<string> { return this.call('text'); }
  setText(text: string): Promise<void> { return this.call('set_text', { text }); }
  isEnabled(): Promise<boolean> { return this.call('is_enabled'); }
  setEnabled(enabled: boolean): Promise<void> { return this.call('set_enabled', { enabled }); }
}

class AcceleratedItem extends TextItem {
  setAccelerator(accelerator: string | null): Promise<void> {
    return this.call('set_accelerator', { accelerator });
  }
}

export class MenuItem extends AcceleratedItem {
  static async new(options: MenuItemOptions): Promise<MenuItem> {
    const [rid, id] = await newMenuObject('MenuItem', options);
    return new MenuItem(rid, id, 'MenuItem');
  }
}

export class CheckMenuItem extends AcceleratedItem {
  static async new(options: CheckMenuItemOptions): Promise<CheckMenuItem> {
    const [rid, id] = await newMenuObject('Check', options);
    return new CheckMenuItem(rid, id, 'Check');
  }

  isChecked(): Promise<boolean> { return this.call('is_checked'); }
  setChecked(checked: boolean): Promise<void> { return this.call('set_checked', { checked }); }
}

export class IconMenuItem extends AcceleratedItem {
  static async new(options: IconMenuItemOptions): Promise<IconMenuItem> {
    const [rid, id] = await newMenuObject('Icon', options);
    return new IconMenuItem(rid, id, 'Icon');
  }

  setIcon(icon: MenuIcon | null): Promise<void> {
    return this.call('set_icon', { icon: iconValue(icon) });
  }
}

export class PredefinedMenuItem extends MenuItemBase {
  static async new(options: PredefinedMenuItemOptions): Promise<PredefinedMenuItem> {
    const [rid, id] = await newMenuObject('Predefined', options);
    return new PredefinedMenuItem(rid, id, 'Predefined');
  }

  text(): Promise<string> { return this.call('text'); }
  setText(text: string): Promise<void> { return this.call('set_text', { text }); }
}

// What menus and submenus share: their children, and showing them as a pop-up.
class Container extends MenuItemBase {
  append(items: MenuEntry | MenuEntry[]): Promise<void> {
    return withEntries(items, (entries) => this.call('append', { items: entries }));
  }
  prepend(items: MenuEntry | MenuEntry[]): Promise<void> {
    return withEntries(items, (entries) => this.call('prepend', { items: entries }));
  }
  insert(items: MenuEntry | MenuEntry[], position: number): Promise<void> {
    return withEntries(items, (entries) => this.call('insert', { items: entries, position }));
  }
  remove(item: MenuItemBase): Promise<void> {
    return this.call('remove', { item: [item.rid, item.kind] });
  }
  async removeAt(position: number): Promise<MenuItemBase | null> {
    const triple = await this.call<ItemTriple | null>('remove_at', { position });
    return triple === null ? null : itemFromKind(triple);
  }
  async items(): Promise<MenuItemBase[]> {
    return (await this.call<ItemTriple[]>('items')).map(itemFromKind);
  }
  async get(id: string): Promise<MenuItemBase | null> {
    const triple = await this.call<ItemTriple | null>('get', { id });
    return triple === null ? null : itemFromKind(triple);
  }
  // At the mouse cursor when `at` is left out; in the caller's window when `window` is.
  popup(
    at?: LogicalPosition | PhysicalPosition | Position | null,
    window?: Window | null,
  ): Promise<void> {
    return this.call('popup', {
      window: window?.label ?? null,
      at: at ? positionValue(at) : null,
    });
  }
}

export class Submenu extends Container {
  static async new(options: SubmenuOptions): Promise<Submenu> {
    const [rid, id] = await newMenuObject('Submenu', options);
    return new Submenu(rid, id, 'Submenu');
  }

  text(): Promise<string> { return this.call('text'); }
  setText(text: string): Promise<void> { return this.call('set_text', { text }); }
  isEnabled(): Promise<boolean> { return this.call('is_enabled'); }
  setEnabled(enabled: boolean): Promise<void> { return this.call('set_enabled', { enabled }); }
  setIcon(icon: MenuIcon | null): Promise<void> {
    return this.call('set_icon', { icon: iconValue(icon) });
  }
  setAsWindowsMenuForNSApp(): Promise<void> {
    return invoke('plugin:menu|set_as_windows_menu_for_nsapp', { rid: this.rid });
  }
  setAsHelpMenuForNSApp(): Promise<void> {
    return invoke('plugin:menu|set_as_help_menu_for_nsapp', { rid: this.rid });
  }
}

export class Menu extends Container {
  static async new(options?: MenuOptions): Promise<Menu> {
    const [rid, id] = await newMenuObject('Menu', options);
    return new Menu(rid, id, 'Menu');
  }

  // The host's default menu bar.
  static async default(): Promise<Menu> {
    const [rid, id] = await invoke<[number, string]>('plugin:menu|create_default');
    return new Menu(rid, id, 'Menu');
  }

  async setAsAppMenu(): Promise<Menu | null> {
    const previous = await invoke<[number, string] | null>('plugin:menu|set_as_app_menu', {
      rid: this.rid,
    });
    return previous === null ? null : new Menu(previous[0], previous[1], 'Menu');
  }

  // The caller's window when `window` is left out.
  async setAsWindowMenu(window?: Window | null): Promise<Menu | null> {
    const previous = await invoke<[number, string] | null>('plugin:menu|set_as_window_menu', {
      rid: this.rid,
      window: window?.label ?? null,
    });
    return previous === null ? null : new Menu(previous[0], previous[1], 'Menu');
  }
}

// The classes by item kind. Their constructors are protected: objects come from the host.
const CLASSES: Record<ItemKind, new (rid: number, id: string, kind: ItemKind) => MenuItemBase> = {
  MenuItem: MenuItem as never,
  Check: CheckMenuItem as never,
  Icon: IconMenuItem as never,
  Predefined: PredefinedMenuItem as never,
  Submenu: Submenu as never,
  Menu: Menu as never,
};

// The object of the class its kind names, for a [rid, id, kind] the host reported.
export function itemFromKind([rid, id, kind]: ItemTriple): MenuItemBase {
  return new CLASSES[kind](rid, id, kind);
}
