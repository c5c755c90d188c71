// One application, one writer, in the real window: starting the executable again while it runs
// brings the running window to the front (out of its minimised state) and ends, leaving one window
// whose answers are untouched. Run by scripts/test-host-e2e.sh.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { STORED_ANSWERS_BODY } from '../harness/storedAnswers';
import { HOST_BINARY, openStoredPaper, startApp, type App } from './examWindow';
import { activate, activeWindow, hostWindow, minimise, waitFor, windowsTitled } from './xWindows';

const RECORDS = {
  token: 'host-e2e-token',
  student: { id: 'stu-host', firstName: 'ada', lastName: 'okafor', school: { name: 'kivra model college' } },
  exam: { name: 'host second start', type: 'objective paper', time: 1800, initialTime: 1800 },
  questions: [
    {
      id: 'p1',
      subject: { id: 'sub1', name: 'mathematics' },
      paper: 'paper 1',
      sections: [
        {
          id: 's1',
          name: 'section a',
          questions: [{ id: 'q1', question: '<p>2 + 2 = ?</p>', options: ['3', '4'], questionType: 'MCQ', points: 1, section: 's1' }],
        },
      ],
    },
  ],
  responses: [[[{ subjectId: 'p1', sectionId: 's1', id: 'q1', answer: null }]]],
  time: 1800,
};

/** Starts the executable as a student would, on the same data folder; resolves with how it ended. */
function startAgain(home: string, timeoutMs = 20_000): Promise<{ code: number | null; output: string }> {
  return new Promise((resolve, reject) => {
    const child = spawn(HOST_BINARY, [], {
      env: { ...process.env, XDG_DATA_HOME: path.join(home, 'data'), XDG_CACHE_HOME: path.join(home, 'cache') },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let output = '';
    child.stdout.on('data', (d) => (output += d));
    child.stderr.on('data', (d) => (output += d));
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`the second start still ran after ${timeoutMs} ms: ${output}`));
    }, timeoutMs);
    child.on('exit', (code) => {
      clearTimeout(timer);
      resolve({ code, output });
    });
  });
}

describe.skipIf(!HOST_BINARY || !process.env.DISPLAY)('a second start, in the host window', () => {
  let home: string;
  let app: App;

  beforeAll(async () => {
    home = fs.mkdtempSync(path.join(os.tmpdir(), 'zama-second-'));
    app = await startApp(home);
    await openStoredPaper(app, RECORDS);
    await app.driver.click(app.session, 'input[name="answer-q1"][value="4"]');
  });

  afterAll(async () => {
    await app?.own.killGroup().catch(() => undefined);
    if (home) fs.rmSync(home, { recursive: true, force: true });
  });

  it('brings the running window to the front and ends, leaving one window with its answers', async () => {
    const first = await hostWindow();
    await activate(first);
    minimise(first);
    await waitFor('the window to give up the keyboard', () => activeWindow() !== first);

    const second = await startAgain(home);
    expect(second.code).toBe(0);
    expect(second.output).toContain('already running');
    await waitFor('the running window to be brought to the front', () => activeWindow() === first);
    expect(windowsTitled('ZAMA CBT')).toEqual([first]);

    const kept = await app.driver.run<{ checked: string | null; stored: string | null; path: string }>(
      app.session,
      `const r = document.querySelector('input[name="answer-q1"]:checked');
       return { checked: r ? r.value : null, stored: (() => {${STORED_ANSWERS_BODY}})()[0][0][0].answer, path: location.pathname };`,
    );
    expect(kept).toEqual({ checked: '4', stored: '4', path: '/exam' });
  });

  it('starts at once once the first has been killed', async () => {
    await app.own.killGroup();
    const started = Date.now();
    const child = spawn(HOST_BINARY, [], {
      env: { ...process.env, XDG_DATA_HOME: path.join(home, 'data'), XDG_CACHE_HOME: path.join(home, 'cache') },
      stdio: 'ignore',
    });
    try {
      await waitFor('a new window', () => windowsTitled('ZAMA CBT').length === 1, 20_000);
      expect(child.exitCode).toBeNull();
      console.log(`second start after a kill: window in ${Date.now() - started} ms`);
    } finally {
      child.kill('SIGKILL');
    }
  });
});
