// The page's door to what only the host sees of its window: the top-level window gaining or
// losing the keyboard (another program's window, Alt+Tab, minimising), and a close request of the
// window manager that the host held because a paper runs. The page tells the host when a paper
// runs. Hooks take a `HostWindow` (this object by default) so tests can stand in for the host.
import { Channel, invoke, isHost } from './bridge';

/** Host events, named as the host sends and takes them. */
export const HOST_EVENTS = {
  windowFocus: 'window-focus',
  closeHeld: 'close-held',
  paperRunning: 'paper-running',
} as const;

interface HostEventMessage<T> {
  event: string;
  id: number;
  payload: T;
}

export interface HostWindow {
  /** Whether the page runs inside the host; outside it nothing is ever heard. */
  available(): boolean;
  /** Calls `handler` each time the window gains or loses the keyboard; returns the stop. */
  onFocusChange(handler: (focused: boolean) => void): () => void;
  /** Calls `handler` each time a close request was held because a paper runs; returns the stop. */
  onCloseHeld(handler: () => void): () => void;
  /** Whether the window holds the keyboard now. */
  isFocused(): Promise<boolean>;
  /** While a paper runs the host keeps the window open on a close request. */
  setPaperRunning(running: boolean): Promise<void>;
}

/**
 * Listens for one host event on a channel of its own. The stop closes the channel at once (a
 * late event is dropped) and tells the host to forget the listener once it has one.
 */
export function listenHostEvent<T>(event: string, handler: (payload: T) => void): () => void {
  let stopped = false;
  const channel = new Channel<HostEventMessage<T>>((message) => {
    if (!stopped && message && typeof message === 'object') handler(message.payload);
  });
  const listening = invoke<number>('plugin:event|listen', { event, handler: channel }).catch((error: unknown) => {
    console.warn('host event listen error:', error instanceof Error ? error.message : error);
    return null;
  });
  return () => {
    if (stopped) return;
    stopped = true;
    channel.close();
    void listening.then((eventId) => {
      if (typeof eventId === 'number') invoke('plugin:event|unlisten', { event, eventId }).catch(() => undefined);
    });
  };
}

export const hostWindow: HostWindow = {
  available: isHost,
  onFocusChange: (handler) =>
    listenHostEvent<{ focused?: unknown }>(HOST_EVENTS.windowFocus, (payload) => {
      if (typeof payload?.focused === 'boolean') handler(payload.focused);
    }),
  onCloseHeld: (handler) => listenHostEvent<unknown>(HOST_EVENTS.closeHeld, () => handler()),
  isFocused: () => invoke<boolean>('plugin:window|is_focused').then((focused) => focused !== false),
  setPaperRunning: async (running) => {
    await invoke('plugin:event|emit', { event: HOST_EVENTS.paperRunning, payload: { running } });
  },
};
