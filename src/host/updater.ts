// The page's door to the host's update and process services. Screens and hooks take an
// `UpdaterHost` (this object by default) so tests can stand in for the host.
import { Channel, invoke, isHost } from './bridge';

/** An offered release, as `plugin:updater|check` describes it. */
export interface Update {
  rid: number;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  rawJson: Record<string, unknown>;
}

/** What the host reports while it downloads, one event at a time, in order. */
export type DownloadEvent =
  | { event: 'Started'; data?: { contentLength?: number } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished'; data?: Record<string, never> };

export interface UpdaterHost {
  /** Whether the page runs inside the host; outside it nothing is ever checked. */
  available(): boolean;
  /** The newer release, or null when there is none. */
  check(): Promise<Update | null>;
  /** Downloads, verifies and installs; resolves once the new version is in place. */
  downloadAndInstall(update: Update, onEvent: (event: DownloadEvent) => void): Promise<void>;
  /** Ends this process and starts the installed version. */
  restart(): Promise<void>;
}

export const hostUpdater: UpdaterHost = {
  available: isHost,
  check: () => invoke<Update | null>('plugin:updater|check', {}),
  async downloadAndInstall(update, onEvent) {
    const channel = new Channel<DownloadEvent>(onEvent);
    try {
      await invoke('plugin:updater|download_and_install', { rid: update.rid, onEvent: channel });
    } finally {
      // Every event is sent before the answer, so nothing is lost by closing now.
      channel.close();
    }
  },
  restart: async () => {
    await invoke('plugin:process|restart');
  },
};
