import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Link, MemoryRouter } from 'react-router-dom';
import { RECHECK_INTERVAL_MS } from '../../hooks/useAppUpdater';
import type { DownloadEvent, Update, UpdaterHost } from '../../../host/updater';
import UpdateNotification from './UpdateNotification';

function release(version: string, body: string | null = 'Saves answers sooner.'): Update {
  return { rid: 1, currentVersion: '1.0.2', version, date: '2026-05-13T08:30:00Z', body, rawJson: {} };
}

interface Download {
  emit: (event: DownloadEvent) => void;
  finish: () => void;
  fail: (error: Error) => void;
}

/** A stand-in for the host: answers checks from a list and lets the test drive downloads. */
function standInHost(answers: (Update | null | Error)[], inHost = true) {
  const downloads: Download[] = [];
  const host: UpdaterHost & { checks: number; restarts: number } = {
    checks: 0,
    restarts: 0,
    available: () => inHost,
    check: async () => {
      const answer = answers[Math.min(host.checks++, answers.length - 1)];
      if (answer instanceof Error) throw answer;
      return answer ?? null;
    },
    downloadAndInstall: (_update, onEvent) =>
      new Promise<void>((resolve, reject) => {
        downloads.push({ emit: (e) => act(() => onEvent(e)), finish: resolve, fail: reject });
      }),
    restart: async () => {
      host.restarts += 1;
    },
  };
  return { host, downloads };
}

function renderNotice(host: UpdaterHost, route = '/dashboard') {
  return render(
    <MemoryRouter initialEntries={[route]} future={{ v7_startTransition: true, v7_relativeSplatPath: true }}>
      <UpdateNotification host={host} />
      <Link to="/result">leave the exam</Link>
    </MemoryRouter>,
  );
}

const TITLE = 'Update v1.0.3 available';

describe('UpdateNotification', () => {
  it('never checks outside the host and shows nothing', async () => {
    const { host } = standInHost([release('1.0.3')], false);
    const { container } = renderNotice(host);
    await act(async () => undefined);
    expect(host.checks).toBe(0);
    expect(container.querySelector('.update-notification')).toBeNull();
  });

  it('shows nothing when the host has no newer release', async () => {
    const { host } = standInHost([null]);
    const { container } = renderNotice(host);
    await act(async () => undefined);
    expect(host.checks).toBe(1);
    expect(container.querySelector('.update-notification')).toBeNull();
  });

  it('offers a release with its notes, and after "Later" offers only a newer one', async () => {
    vi.useFakeTimers();
    try {
      const { host } = standInHost([release('1.0.3'), release('1.0.3'), release('1.0.4', null)]);
      renderNotice(host);
      await act(async () => undefined);
      expect(screen.getByText(TITLE)).toBeInTheDocument();
      expect(screen.getByText('Saves answers sooner.')).toBeInTheDocument();
      expect(screen.getByRole('button', { name: 'Update Now' })).toBeInTheDocument();

      act(() => screen.getByRole('button', { name: 'Later' }).click());
      expect(screen.queryByText(TITLE)).toBeNull();

      await act(async () => vi.advanceTimersByTimeAsync(RECHECK_INTERVAL_MS));
      expect(host.checks).toBe(2);
      expect(screen.queryByRole('status')).toBeNull();

      await act(async () => vi.advanceTimersByTimeAsync(RECHECK_INTERVAL_MS));
      expect(screen.getByText('Update v1.0.4 available')).toBeInTheDocument();
      act(() => screen.getByRole('button', { name: 'Dismiss' }).click());
      expect(screen.queryByRole('status')).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it('downloads with progress, then restarts on "Restart Now"', async () => {
    const { host, downloads } = standInHost([release('1.0.3')]);
    const user = userEvent.setup();
    renderNotice(host);
    await user.click(await screen.findByRole('button', { name: 'Update Now' }));

    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '0');
    expect(screen.getByText('0%')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Dismiss' })).toBeNull();
    const [download] = downloads;
    download.emit({ event: 'Started', data: { contentLength: 1000 } });
    download.emit({ event: 'Progress', data: { chunkLength: 250 } });
    expect(screen.getByText('25%')).toBeInTheDocument();
    download.emit({ event: 'Progress', data: { chunkLength: 504 } });
    expect(screen.getByText('75%')).toBeInTheDocument();
    expect(screen.getByRole('progressbar').firstElementChild).toHaveStyle({ width: '75%' });
    download.emit({ event: 'Finished' });
    expect(screen.getByText('100%')).toBeInTheDocument();

    await act(async () => download.finish());
    expect(screen.getByText('Update ready')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Restart Now' }));
    expect(host.restarts).toBe(1);
  });

  it('keeps the bar at 0% without a length until "Finished"', async () => {
    const { host, downloads } = standInHost([release('1.0.3')]);
    const user = userEvent.setup();
    renderNotice(host);
    await user.click(await screen.findByRole('button', { name: 'Update Now' }));
    const [download] = downloads;
    download.emit({ event: 'Started', data: {} });
    download.emit({ event: 'Progress', data: { chunkLength: 4096 } });
    expect(screen.getByText('0%')).toBeInTheDocument();
    download.emit({ event: 'Finished' });
    expect(screen.getByText('100%')).toBeInTheDocument();
  });

  it('logs a failed install and offers the release again at 0%', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    try {
      const { host, downloads } = standInHost([release('1.0.3')]);
      const user = userEvent.setup();
      renderNotice(host);
      await user.click(await screen.findByRole('button', { name: 'Update Now' }));
      downloads[0].emit({ event: 'Started', data: { contentLength: 100 } });
      downloads[0].emit({ event: 'Progress', data: { chunkLength: 100 } });
      const refused = new Error('the update was signed with another key');
      await act(async () => downloads[0].fail(refused));

      expect(errors).toHaveBeenCalledWith('Update download/install failed:', refused);
      expect(screen.getByText(TITLE)).toBeInTheDocument();
      expect(screen.queryByRole('progressbar')).toBeNull();
      await user.click(screen.getByRole('button', { name: 'Update Now' }));
      expect(screen.getByText('0%')).toBeInTheDocument();
      expect(downloads).toHaveLength(2);
    } finally {
      errors.mockRestore();
    }
  });

  it('logs a failed check and shows nothing', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    try {
      const offline = new Error('cannot download the feed');
      const { host } = standInHost([offline]);
      const { container } = renderNotice(host);
      await act(async () => undefined);
      expect(errors).toHaveBeenCalledWith('Update check failed:', offline);
      expect(container.querySelector('.update-notification')).toBeNull();
    } finally {
      errors.mockRestore();
    }
  });

  it('is held back on the exam screen and shown once the student leaves it', async () => {
    const { host } = standInHost([release('1.0.3')]);
    const user = userEvent.setup();
    renderNotice(host, '/exam');
    await act(async () => undefined);
    expect(host.checks).toBe(1);
    expect(screen.queryByText(TITLE)).toBeNull();
    await user.click(screen.getByText('leave the exam'));
    expect(screen.getByText(TITLE)).toBeInTheDocument();
  });
});
