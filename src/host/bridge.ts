// The page's side of the host bridge. Inside the ZAMA CBT host a relay script (in its own
// script world) listens for DOM events and forwards each call to the host; everything crosses
// as JSON text. In a plain browser there is no relay: `isHost()` is false and `invoke` rejects.

const PROBE = 'zama-host:probe';
const PRESENT = 'zama-host:present';
const INVOKE = 'zama-host:invoke';
const REPLY = 'zama-host:reply';
const EVENT = 'zama-host:event';

/** A failure answered by the host (refused, unsupported, bad arguments) or no host at all. */
export class HostError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'HostError';
  }
}

export type InvokeArgs = Record<string, unknown>;

let hostPresent: boolean | undefined;

/** Whether the page runs inside the host. Dispatch is synchronous, so the relay answers at once. */
export function isHost(): boolean {
  if (hostPresent !== undefined) return hostPresent;
  if (typeof window === 'undefined') return false;
  let found = false;
  const onPresent = () => {
    found = true;
  };
  window.addEventListener(PRESENT, onPresent);
  window.dispatchEvent(new CustomEvent(PROBE));
  window.removeEventListener(PRESENT, onPresent);
  hostPresent = found;
  return found;
}

interface Pending {
  resolve: (value: unknown) => void;
  reject: (error: HostError) => void;
}

const pending = new Map<number, Pending>();
// Call ids start at a random point: a reply meant for another copy of this module in the page
// (or for a page before a reload) must not settle one of this copy's calls by sharing its number.
let nextId = 1 + Math.floor(Math.random() * 2 ** 30);
let replyListener: ((event: Event) => void) | undefined;

function parseDetail(event: Event): Record<string, unknown> | undefined {
  const detail = (event as CustomEvent<unknown>).detail;
  if (typeof detail !== 'string') return undefined;
  try {
    const parsed: unknown = JSON.parse(detail);
    return parsed && typeof parsed === 'object' ? (parsed as Record<string, unknown>) : undefined;
  } catch {
    return undefined;
  }
}

function listenForReplies(): void {
  if (replyListener) return;
  replyListener = (event: Event) => {
    const reply = parseDetail(event);
    if (!reply || typeof reply.id !== 'number') return;
    const call = pending.get(reply.id);
    if (!call) return;
    pending.delete(reply.id);
    if (reply.ok === true) call.resolve(reply.value ?? null);
    else call.reject(new HostError(typeof reply.error === 'string' ? reply.error : 'the host refused the call'));
  };
  window.addEventListener(REPLY, replyListener);
}

/**
 * Calls a host command by name, e.g. `invoke('plugin:updater|check')`, with a JSON object of
 * named arguments. Resolves with the host's JSON reply; rejects with a HostError.
 */
export function invoke<T = unknown>(command: string, args: InvokeArgs = {}): Promise<T> {
  if (!isHost()) return Promise.reject(new HostError('not running inside the ZAMA CBT host'));
  let message: string;
  try {
    message = JSON.stringify({ command, args });
  } catch (error) {
    return Promise.reject(new HostError(`arguments of ${command} cannot be sent: ${String(error)}`));
  }
  listenForReplies();
  const id = nextId++;
  return new Promise<T>((resolve, reject) => {
    pending.set(id, { resolve: resolve as (value: unknown) => void, reject });
    window.dispatchEvent(new CustomEvent(INVOKE, { detail: JSON.stringify({ id, message }) }));
  });
}

type ChannelHandler<T> = (message: T) => void;
const channels = new Map<number, ChannelHandler<unknown>>();
let nextChannel = 1;
let eventListener: ((event: Event) => void) | undefined;

function listenForEvents(): void {
  if (eventListener || typeof window === 'undefined') return;
  eventListener = (event: Event) => {
    const detail = parseDetail(event);
    if (!detail || typeof detail.channel !== 'number') return;
    channels.get(detail.channel)?.(detail.message);
  };
  window.addEventListener(EVENT, eventListener);
}

/**
 * A channel for messages the host sends while a command runs (download progress, for example).
 * Pass it as an argument: it travels as `{ "channel": <id> }` and the host addresses its
 * events to that id, one at a time, in order.
 */
export class Channel<T = unknown> {
  readonly id: number;
  private handler: ChannelHandler<T> = () => undefined;

  constructor(onmessage?: ChannelHandler<T>) {
    this.id = nextChannel++;
    if (onmessage) this.handler = onmessage;
    channels.set(this.id, (message) => this.handler(message as T));
    listenForEvents();
  }

  set onmessage(handler: ChannelHandler<T>) {
    this.handler = handler;
  }

  /** Stops delivery; later events for this channel are dropped. */
  close(): void {
    channels.delete(this.id);
  }

  toJSON(): { channel: number } {
    return { channel: this.id };
  }
}
