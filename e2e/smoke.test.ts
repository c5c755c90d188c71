import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEMO, openApp, signIn, startExamServer, type ExamServer, type OpenApp } from './harness';

describe('the page against a fresh exam server', () => {
  let server: ExamServer;
  let app: OpenApp;

  beforeAll(async () => {
    server = await startExamServer();
    app = await openApp(server);
  });
  afterAll(async () => {
    await app?.close();
    await server?.stop();
  });

  it('loads and shows the sign-in screen', async () => {
    const { page } = app;
    await page.getByRole('heading', { name: 'Login' }).waitFor({ state: 'visible' });
    await expect(page.title()).resolves.toBe('ZAMA CBT');
    await expect(page.getByPlaceholder('Student Id').isVisible()).resolves.toBe(true);
    await expect(page.getByPlaceholder('Password').isVisible()).resolves.toBe(true);
  });

  it('points the live channel and the connectivity probe at the exam server', async () => {
    const probe = await app.page.waitForRequest((r) => r.url() === `${server.url}/generate_204`, { timeout: 25_000 });
    expect(probe.method()).toBe('HEAD');
    expect((await server.admin.health()).liveConnections).toBeGreaterThanOrEqual(1);
  });

  it('signs a demo student in against the server and reaches the dashboard', async () => {
    await signIn(app.page, DEMO.students.tunde);
    const token = await app.page.evaluate(() => localStorage.getItem('token'));
    expect(token).toMatch(/^[\w-]{20,}$/);
  });

  it('serves a deep link with the page itself', async () => {
    const res = await fetch(`${app.url}/my-results/some-session`);
    expect(res.status).toBe(200);
    expect(await res.text()).toContain('<div id="root">');
  });
});
