// Opening addresses with the system's handler, and running the programs the grants allow,
// to completion or in the background with their output streamed over a channel.

import { Channel, invoke } from '../core';
import { withCallbacks } from '../internals';
import { EventEmitter } from './event_emitter';

// The address: a web, mail or telephone link, or a file path. `openWith` names a program.
export async function open(path: string, openWith?: string): Promise<void> {
  await invoke('plugin:shell|open', { path, with: openWith });
}

export interface SpawnOptions {
  cwd?: string | null;
  // Added to the inherited environment; null starts the program with an empty one.
  env?: Record<string, string> | null;
  // "raw" for bytes, or the label of a text encoding.
  encoding?: string | null;
}

export interface InternalSpawnOptions extends SpawnOptions {
  sidecar?: boolean;
}

export type OutputBuffer = string | number[];

export interface TerminatedPayload {
  code: number | null;
  signal: number | null;
}

export interface ChildProcess<O extends OutputBuffer> {
  code: number | null;
  signal: number | null;
  stdout: O;
  stderr: O;
}

type CommandEvent<O> =
  | { event: 'Stdout'; payload: O }
  | { event: 'Stderr'; payload: O }
  | { event: 'Terminated'; payload: TerminatedPayload }
  | { event: 'Error'; payload: string };

export class Child {
  pid: number;

  constructor(pid: number) {
    this.pid = pid;
  }

  // Writes to the program's standard input.
  async write(data: string | number[] | Uint8Array): Promise<void> {
    await invoke('plugin:shell|stdin_write', { pid: this.pid, buffer: data });
  }

  async kill(): Promise<void> {
    await invoke('plugin:shell|kill', { cmd: 'killChild', pid: this.pid });
  }
}

type CommandEvents = { close: [TerminatedPayload]; error: [string] };

export class Command<O extends OutputBuffer = string> extends EventEmitter<CommandEvents> {
  readonly program: string;
  readonly args: string[];
  readonly options: InternalSpawnOptions;
  readonly stdout = new EventEmitter<{ data: [O] }>();
  readonly stderr = new EventEmitter<{ data: [O] }>();

  constructor(program: string, args: string | string[] = [], options?: SpawnOptions) {
    super();
    this.program = program;
    this.args = typeof args === 'string' ? [args] : args;
    this.options = options ?? {};
  }

  static create<O extends OutputBuffer = string>(
    program: string,
    args: string | string[] = [],
    options?: SpawnOptions,
  ): Command<O> {
    return new Command<O>(program, args, options);
  }

  // A program shipped beside the application.
  static sidecar<O extends OutputBuffer = string>(
    program: string,
    args: string | string[] = [],
    options?: SpawnOptions,
  ): Command<O> {
    const command = new Command<O>(program, args, options);
    command.options.sidecar = true;
    return command;
  }

  // Starts the program in the background; its output and end arrive as events.
  async spawn(): Promise<Child> {
    Object.freeze(this.args);
    const onEvent = new Channel<CommandEvent<O>>((message) => this.#dispatch(message));
    const args = { program: this.program, args: this.args, options: this.options, onEvent };
    const pid = await withCallbacks([onEvent.id], () => invoke<number>('plugin:shell|spawn', args));
    return new Child(pid);
  }

  // Runs the program to completion.
  async execute(): Promise<ChildProcess<O>> {
    Object.freeze(this.args);
    return await invoke<ChildProcess<O>>('plugin:shell|execute', {
      program: this.program,
      args: this.args,
      options: this.options,
    });
  }

  #dispatch(message: CommandEvent<O>): void {
    switch (message.event) {
      case 'Error':
        this.emit('error', message.payload);
        break;
      case 'Terminated':
        this.emit('close', message.payload);
        break;
      case 'Stdout':
        this.stdout.emit('data', message.payload);
        break;
      case 'Stderr':
        this.stderr.emit('data', message.payload);
        break;
    }
  }
}

export { EventEmitter };
