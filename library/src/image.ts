// RGBA images held by the host, and the form an image argument is sent in.

import { invoke, Resource } from './core';

export interface ImageSize {
  width: number;
  height: number;
}

export type ImageBytes = number[] | Uint8Array | ArrayBuffer;

export class Image extends Resource {
  // Pixels in RGBA order, four bytes a pixel, rows top to bottom.
  static async new(rgba: ImageBytes, width: number, height: number): Promise<Image> {
    return new Image(await invoke<number>('plugin:image|new', { rgba, width, height }));
  }

  // An encoded image file's bytes.
  static async fromBytes(bytes: ImageBytes): Promise<Image> {
    return new Image(await invoke<number>('plugin:image|from_bytes', { bytes }));
  }

  static async fromPath(path: string): Promise<Image> {
    return new Image(await invoke<number>('plugin:image|from_path', { path }));
  }

  async rgba(): Promise<Uint8Array> {
    return new Uint8Array(await invoke<number[]>('plugin:image|rgba', { rid: this.rid }));
  }

  async size(): Promise<ImageSize> {
    return await invoke<ImageSize>('plugin:image|size', { rid: this.rid });
  }
}

// An image argument: an Image goes as its resource id; a path, encoded bytes and null go as
// they are.
export type ImageInput = Image | string | ImageBytes;

export function transformImage<T>(image: ImageInput | null | undefined): T {
  const value = image instanceof Image ? image.rid : image;
  return value as T;
}
