// Keys that would leave or break a running paper, pressed in the real window as a keyboard types
// them (XTEST through xdotool, to the window that holds the keyboard): none of them reloads,
// closes, zooms, prints, opens the inspector or leaves the paper, and the answer stays. The
// window manager's close (Alt+F4) is held during a paper: see leaveWindow.test.ts. Run by
// scripts/test-host-e2e.sh.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { STORED_ANSWERS_BODY } from '../harness/storedAnswers';
import { noticeText, openStoredPaper, startApp, type App } from './examWindow';
import { activate, activeWindow, hostWindow, pressKeys, windowsTitled } from './xWindows';

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

// A practice-style paper (no session: nothing goes to a server) with every watch but full screen
// on, so a key that left the window would show a violation notice. One question, so answering it
// moves nowhere.
const question = (id: string, text: string) => ({
  id,
  question: `<p>${text}</p>`,
  options: ['3', '4', '5'],
  questionType: 'MCQ',
  points: 1,
  section: 's1',
});
const RECORDS = {
  token: 'host-e2e-token',
  student: { id: 'stu-host', firstName: 'ada', lastName: 'okafor', school: { name: 'kivra model college' } },
  exam: {
    name: 'host keys check',
    type: 'objective paper',
    time: 1800,
    initialTime: 1800,
    settings: { security: { preventTabSwitch: true, trackFocusLoss: true, preventCopyPaste: true } },
  },
  questions: [
    {
      id: 'p1',
      subject: { id: 'sub1', name: 'mathematics' },
      paper: 'paper 1',
      sections: [{ id: 's1', name: 'section a', questions: [question('q1', '2 + 2 = ?')] }],
    },
  ],
  responses: [[[{ subjectId: 'p1', sectionId: 's1', id: 'q1', answer: null }]]],
  time: 1800,
};

// Each key as xdotool names it, and what it would do in a browser.
const KEYS: [string, string][] = [
  ['F5', 'reload'],
  ['ctrl+r', 'reload'],
  ['ctrl+shift+r', 'reload without the cache'],
  ['ctrl+w', 'close the tab'],
  ['ctrl+q', 'quit'],
  ['ctrl+p', 'print'],
  ['ctrl+s', 'save the page'],
  ['ctrl+o', 'open a file'],
  ['ctrl+u', 'view the source'],
  ['ctrl+f', 'find in the page'],
  ['ctrl+plus', 'zoom in'],
  ['ctrl+equal', 'zoom in'],
  ['ctrl+minus', 'zoom out'],
  ['ctrl+0', 'reset the zoom'],
  ['F11', 'leave full screen'],
  ['F12', 'developer tools'],
  ['alt+Left', 'go back'],
  ['ctrl+shift+i', 'the inspector'],
  ['Menu', 'the context menu'],
];

interface PageState {
  path: string;
  marker: boolean;
  checked: string | null;
  stored: string | null;
  width: number;
  height: number;
  zoom: number;
}

describe.skipIf(!process.env.HOST_E2E_BINARY || !process.env.DISPLAY)('keys on a running paper, in the host window', () => {
  let home: string;
  let app: App;
  let exam: string;
  let before: PageState;

  const state = () =>
    app.driver.run<PageState>(
      app.session,
      `const r = document.querySelector('input[name="answer-q1"]:checked');
       return { path: location.pathname, marker: window.__keysMarker === true, checked: r ? r.value : null,
                stored: (() => {${STORED_ANSWERS_BODY}})()[0][0][0].answer,
                width: innerWidth, height: innerHeight, zoom: devicePixelRatio };`,
    );

  beforeAll(async () => {
    home = fs.mkdtempSync(path.join(os.tmpdir(), 'zama-keys-'));
    app = await startApp(home);
    await openStoredPaper(app, RECORDS);
    exam = await hostWindow();
    await activate(exam);
    await app.driver.click(app.session, 'input[name="answer-q1"][value="4"]');
    // A reload would drop this; the page keeps it for as long as it lives.
    await app.driver.run(app.session, 'window.__keysMarker = true;');
    await sleep(1000); // whatever follows an answer (moving on, its prompt) has happened
    pressKeys('Escape');
    before = await state();
    expect(before).toMatchObject({ path: '/exam', marker: true, checked: '4', stored: '4' });
  });

  afterAll(async () => {
    await app?.own.killGroup().catch(() => undefined);
    if (home) fs.rmSync(home, { recursive: true, force: true });
  });

  it.each(KEYS)('%s (%s) leaves the paper and its answer as they were', async (keys) => {
    pressKeys(keys);
    await sleep(700);
    expect(await state()).toEqual(before);
    expect(windowsTitled('ZAMA CBT')).toEqual([exam]);
    expect(activeWindow()).toBe(exam);
    // Nothing counted as leaving the window, and no inspector window opened.
    expect(await noticeText(app)).toBe('');
    pressKeys('Escape'); // whatever a key might have opened inside the page
  });
});
