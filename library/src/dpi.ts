// Sizes and positions in logical (scale-independent) or physical pixels, and the wrappers
// that tell the host which of the two a value is.

import { SERIALIZE_TO_IPC_FN } from './core';

type SizeFields = { width: number; height: number };
type PositionFields = { x: number; y: number };
type Wrapped<T> = { Logical: T } | { Physical: T };

// Two numbers, one object with both members, or an object wrapped as {Logical: …} or
// {Physical: …}.
export type SizeInput = [number, number] | [SizeFields | Wrapped<SizeFields>];
export type PositionInput = [number, number] | [PositionFields | Wrapped<PositionFields>];

function unwrap<T extends object>(value: T | Wrapped<T>): T {
  if ('Logical' in value) return value.Logical;
  if ('Physical' in value) return value.Physical;
  return value;
}

function sizeFields(input: SizeInput): SizeFields {
  if (input.length === 2) return { width: input[0], height: input[1] };
  const { width, height } = unwrap(input[0]);
  return { width, height };
}

function positionFields(input: PositionInput): PositionFields {
  if (input.length === 2) return { x: input[0], y: input[1] };
  const { x, y } = unwrap(input[0]);
  return { x, y };
}

export class LogicalSize {
  readonly type = 'Logical';
  width: number;
  height: number;

  constructor(width: number, height: number);
  constructor(object: SizeFields | Wrapped<SizeFields>);
  constructor(...input: SizeInput) {
    ({ width: this.width, height: this.height } = sizeFields(input));
  }

  toPhysical(scaleFactor: number): PhysicalSize {
    return new PhysicalSize(this.width * scaleFactor, this.height * scaleFactor);
  }

  [SERIALIZE_TO_IPC_FN](): SizeFields {
    return { width: this.width, height: this.height };
  }

  toJSON(): SizeFields {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}

export class PhysicalSize {
  readonly type = 'Physical';
  width: number;
  height: number;

  constructor(width: number, height: number);
  constructor(object: SizeFields | Wrapped<SizeFields>);
  constructor(...input: SizeInput) {
    ({ width: this.width, height: this.height } = sizeFields(input));
  }

  toLogical(scaleFactor: number): LogicalSize {
    return new LogicalSize(this.width / scaleFactor, this.height / scaleFactor);
  }

  [SERIALIZE_TO_IPC_FN](): SizeFields {
    return { width: this.width, height: this.height };
  }

  toJSON(): SizeFields {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}

// A size of either kind, written as {Logical: {width, height}} or {Physical: {…}}.
export class Size {
  size: LogicalSize | PhysicalSize;

  constructor(size: LogicalSize | PhysicalSize) {
    this.size = size;
  }

  toLogical(scaleFactor: number): LogicalSize {
    return this.size instanceof LogicalSize ? this.size : this.size.toLogical(scaleFactor);
  }

  toPhysical(scaleFactor: number): PhysicalSize {
    return this.size instanceof PhysicalSize ? this.size : this.size.toPhysical(scaleFactor);
  }

  [SERIALIZE_TO_IPC_FN](): Record<string, SizeFields> {
    return { [this.size.type]: this.size[SERIALIZE_TO_IPC_FN]() };
  }

  toJSON(): Record<string, SizeFields> {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}

export class LogicalPosition {
  readonly type = 'Logical';
  x: number;
  y: number;

  constructor(x: number, y: number);
  constructor(object: PositionFields | Wrapped<PositionFields>);
  constructor(...input: PositionInput) {
    ({ x: this.x, y: this.y } = positionFields(input));
  }

  toPhysical(scaleFactor: number): PhysicalPosition {
    return new PhysicalPosition(this.x * scaleFactor, this.y * scaleFactor);
  }

  [SERIALIZE_TO_IPC_FN](): PositionFields {
    return { x: this.x, y: this.y };
  }

  toJSON(): PositionFields {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}

export class PhysicalPosition {
  readonly type = 'Physical';
  x: number;
  y: number;

  constructor(x: number, y: number);
  constructor(object: PositionFields | Wrapped<PositionFields>);
  constructor(...input: PositionInput) {
    ({ x: this.x, y: this.y } = positionFields(input));
  }

  toLogical(scaleFactor: number): LogicalPosition {
    return new LogicalPosition(this.x / scaleFactor, this.y / scaleFactor);
  }

  [SERIALIZE_TO_IPC_FN](): PositionFields {
    return { x: this.x, y: this.y };
  }

  toJSON(): PositionFields {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}

// A position of either kind, written as {Logical: {x, y}} or {Physical: {x, y}}.
export class Position {
  position: LogicalPosition | PhysicalPosition;

  constructor(position: LogicalPosition | PhysicalPosition) {
    this.position = position;
  }

  toLogical(scaleFactor: number): LogicalPosition {
    return this.position instanceof LogicalPosition
      ? this.position
      : this.position.toLogical(scaleFactor);
  }

  toPhysical(scaleFactor: number): PhysicalPosition {
    return this.position instanceof PhysicalPosition
      ? this.position
      : this.position.toPhysical(scaleFactor);
  }

  [SERIALIZE_TO_IPC_FN](): Record<string, PositionFields> {
    return { [this.position.type]: this.position[SERIALIZE_TO_IPC_FN]() };
  }

  toJSON(): Record<string, PositionFields> {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}

// The wrapped form of a size or position argument, whichever of the forms it was given in.
export function sizeValue(size: LogicalSize | PhysicalSize | Size): Size {
  return size instanceof Size ? size : new Size(size);
}

export function positionValue(position: LogicalPosition | PhysicalPosition | Position): Position {
  return position instanceof Position ? position : new Position(position);
}
