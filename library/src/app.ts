// Facts about the application and the few application-wide switches.

import { addPluginListener, invoke, type PluginListener } from './core';
import { Image } from './image';

export enum BundleType {
  Nsis = 'nsis',
  Msi = 'msi',
  Deb = 'deb',
  Rpm = 'rpm',
  AppImage = 'appimage',
  App = 'app',
  Dmg = 'dmg',
}

export type Theme = 'light' | 'dark';

export async function getVersion(): Promise<string> {
  return await invoke('plugin:app|version');
}

export async function getName(): Promise<string> {
  return await invoke('plugin:app|name');
}

export async function getCorvaneVersion(): Promise<string> {
  return await invoke('plugin:app|corvane_version');
}

export async function getIdentifier(): Promise<string> {
  return await invoke('plugin:app|identifier');
}

export async function getBundleType(): Promise<BundleType | null> {
  return await invoke('plugin:app|bundle_type');
}

export async function show(): Promise<void> {
  return await invoke('plugin:app|app_show');
}

export async function hide(): Promise<void> {
  return await invoke('plugin:app|app_hide');
}

export async function defaultWindowIcon(): Promise<Image | null> {
  const rid = await invoke<number | null>('plugin:app|default_window_icon');
  return rid === null ? null : new Image(rid);
}

// null follows the system's theme.
export async function setTheme(theme?: Theme | null): Promise<void> {
  return await invoke('plugin:app|set_app_theme', { theme: theme ?? null });
}

export async function setDockVisibility(visible: boolean): Promise<void> {
  return await invoke('plugin:app|set_dock_visibility', { visible });
}

export async function fetchDataStoreIdentifiers(): Promise<number[][]> {
  return await invoke('plugin:app|fetch_data_store_identifiers');
}

// A data store's identifier: 16 bytes.
export async function removeDataStore(uuid: number[]): Promise<void> {
  return await invoke('plugin:app|remove_data_store', { uuid });
}

export async function onBackButtonPress(
  handler: (payload: { canGoBack: boolean }) => void,
): Promise<PluginListener> {
  return addPluginListener('app', 'back-button', handler);
}
