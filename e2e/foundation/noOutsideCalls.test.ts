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

describe('what the sign-in screen waits for', () => {
  it('is drawn before the server client and the live channel load, which follow by themselves; a sign-in pressed before the client arrives goes through', async () => {
    const app = await journey.openApp();
    const { page } = app;
    // Held back until Login is pressed: the press must wait for the client, not fail.
    let release: () => void = () => undefined;
    const held = new Promise<void>((resolve) => (release = resolve));
    let clientAsked = false;
    await page.route(/\/static\/js\/client\.[^/]+\.chunk\.js$/, async (route) => {
      clientAsked = true;
      await held;
      await route.continue();
    });
    const liveChannel: string[] = [];
    page.on('request', (request) => {
      if (request.url().startsWith(`${journey.server.url}/socket-io/`)) liveChannel.push(request.url());
    });
    await page.evaluate(() => localStorage.clear());
    await page.goto(`${app.url}/`);
    // Drawn while the client is held back; the client is asked for once it is on screen.
    await page.getByPlaceholder('Student Id').waitFor();
    await expect.poll(() => clientAsked, { timeout: 10_000 }).toBe(true);
    // The live channel connects with nobody signed in, while the client is still held.
    await expect.poll(() => liveChannel.length, { timeout: 10_000 }).toBeGreaterThan(0);

    await page.getByPlaceholder('Student Id').fill(DEMO.students.tunde.studentId);
    await page.getByPlaceholder('Password').fill(DEMO.students.tunde.password);
    await page.getByRole('button', { name: 'Login', exact: true }).click();
    await page.waitForTimeout(300);
    expect(new URL(page.url()).pathname).toBe('/');
    release();
    await page.waitForURL('**/dashboard', { timeout: 15_000 });
    expect(app.errors).toEqual([]);
  });
});
