// A new student's first minutes reach nothing but the school's exam server and the page's own
// files: the page's fonts come with it, so it looks the same on a school network cut off from
// the internet.
import { describe, expect, it } from 'vitest';
import { DEMO, setUpJourney, signIn } from '../harness';

const journey = setUpJourney();

describe('from start to sign-in', () => {
  it('asks only the page and the exam server (the probes included), and draws the web fonts', async () => {
    const app = await journey.openApp();
    const { page, context } = app;
    const origins = new Set<string>();
    context.on('request', (request) => origins.add(new URL(request.url()).origin));
    // Again, now that every request is watched, as a new user: nothing stored.
    await page.evaluate(() => localStorage.clear());
    await page.goto(`${app.url}/`);
    await page.getByPlaceholder('Student Id').waitFor();
    const fonts = await page.evaluate(async () => {
      await document.fonts.ready;
      return ['16px "DM Sans"', '700 16px Syne'].map((font) => document.fonts.check(font));
    });
    await signIn(page, DEMO.students.tunde);
    await page.getByRole('combobox', { name: 'Exam type' }).waitFor();

    expect([...origins].sort()).toEqual([app.url, journey.server.url].sort());
    expect(fonts).toEqual([true, true]);
    const faces = await page.evaluate(() =>
      [...document.fonts].filter((face) => face.status === 'loaded').map((face) => face.family.replace(/"/g, '')),
    );
    expect(faces).toEqual(expect.arrayContaining(['DM Sans', 'Syne']));
    expect(app.errors).toEqual([]);
  });
});
