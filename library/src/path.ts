// The user's and the application's well-known directories, and lexical path operations, all
// worked out by the host; the separator and delimiter are known on the page.

import { invoke } from './core';
import { internals } from './internals';

// The host's codes of the base directories.
export enum BaseDirectory {
  Audio = 1,
  Cache = 2,
  Config = 3,
  Data = 4,
  LocalData = 5,
  Document = 6,
  Download = 7,
  Picture = 8,
  Public = 9,
  Video = 10,
  Resource = 11,
  Temp = 12,
  AppConfig = 13,
  AppData = 14,
  AppLocalData = 15,
  AppCache = 16,
  AppLog = 17,
  Desktop = 18,
  Executable = 19,
  Font = 20,
  Home = 21,
  Runtime = 22,
  Template = 23,
}

function resolveDirectory(directory: BaseDirectory): Promise<string> {
  return invoke('plugin:path|resolve_directory', { directory });
}

export const appCacheDir = (): Promise<string> => resolveDirectory(BaseDirectory.AppCache);
export const appConfigDir = (): Promise<string> => resolveDirectory(BaseDirectory.AppConfig);
export const appDataDir = (): Promise<string> => resolveDirectory(BaseDirectory.AppData);
export const appLocalDataDir = (): Promise<string> =>
  resolveDirectory(BaseDirectory.AppLocalData);
export const appLogDir = (): Promise<string> => resolveDirectory(BaseDirectory.AppLog);
export const audioDir = (): Promise<string> => resolveDirectory(BaseDirectory.Audio);
export const cacheDir = (): Promise<string> => resolveDirectory(BaseDirectory.Cache);
export const configDir = (): Promise<string> => resolveDirectory(BaseDirectory.Config);
export const dataDir = (): Promise<string> => resolveDirectory(BaseDirectory.Data);
export const desktopDir = (): Promise<string> => resolveDirectory(BaseDirectory.Desktop);
export const documentDir = (): Promise<string> => resolveDirectory(BaseDirectory.Document);
export const downloadDir = (): Promise<string> => resolveDirectory(BaseDirectory.Download);
export const executableDir = (): Promise<string> => resolveDirectory(BaseDirectory.Executable);
export const fontDir = (): Promise<string> => resolveDirectory(BaseDirectory.Font);
export const homeDir = (): Promise<string> => resolveDirectory(BaseDirectory.Home);
export const localDataDir = (): Promise<string> => resolveDirectory(BaseDirectory.LocalData);
export const pictureDir = (): Promise<string> => resolveDirectory(BaseDirectory.Picture);
export const publicDir = (): Promise<string> => resolveDirectory(BaseDirectory.Public);
export const resourceDir = (): Promise<string> => resolveDirectory(BaseDirectory.Resource);
export const runtimeDir = (): Promise<string> => resolveDirectory(BaseDirectory.Runtime);
export const tempDir = (): Promise<string> => resolveDirectory(BaseDirectory.Temp);
export const templateDir = (): Promise<string> => resolveDirectory(BaseDirectory.Template);
export const videoDir = (): Promise<string> => resolveDirectory(BaseDirectory.Video);

// A path inside the application's resource directory.
export async function resolveResource(path: string): Promise<string> {
  return await invoke('plugin:path|resolve_directory', { directory: BaseDirectory.Resource, path });
}

export function sep(): string {
  return internals().plugins.path?.sep as string;
}

export function delimiter(): string {
  return internals().plugins.path?.delimiter as string;
}

export async function resolve(...paths: string[]): Promise<string> {
  return await invoke('plugin:path|resolve', { paths });
}

export async function normalize(path: string): Promise<string> {
  return await invoke('plugin:path|normalize', { path });
}

export async function join(...paths: string[]): Promise<string> {
  return await invoke('plugin:path|join', { paths });
}

export async function dirname(path: string): Promise<string> {
  return await invoke('plugin:path|dirname', { path });
}

export async function extname(path: string): Promise<string> {
  return await invoke('plugin:path|extname', { path });
}

export async function basename(path: string, ext?: string): Promise<string> {
  return await invoke('plugin:path|basename', { path, ext });
}

export async function isAbsolute(path: string): Promise<boolean> {
  return await invoke('plugin:path|is_absolute', { path });
}
