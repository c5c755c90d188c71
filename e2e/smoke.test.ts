import { describe, expect, it } from 'vitest';
import { DEMO, setUpJourney, signIn, STORAGE_KEYS, storedText } from './harness';

describe('the page against a fresh exam server', () => {
  const journey = setUpJourney({ app: 'file' });

  it('loads and shows the sign-in screen', async () => {
    const { page } = journey.app;
    await page.getByRole('heading', { name: 'Login' }).waitFor({ state: 'visible' });
    await expect(page.title()).resolves.toBe('ZAMA CBT');
    await expect(page.getByPlaceholder('Student Id').isVisible()).resolves.toBe(true);
    await expect(page.getByPlaceholder('Password').isVisible()).resolves.toBe(true);
  });

  it('points the live channel and the connectivity probe at the exam server', async () => {
    const { app, server } = journey;
    const probe = await app.page.waitForRequest((r) => r.url() === `${server.url}/generate_204`, { timeout: 25_000 });
    expect(probe.method()).toBe('HEAD');
    expect((await server.admin.health()).liveConnections).toBeGreaterThanOrEqual(1);
  });

  it('signs a demo student in against the server and reaches the dashboard', async () => {
    const { page } = journey.app;
    await signIn(page, DEMO.students.tunde);
    const token = await storedText(page, STORAGE_KEYS.token);
    expect(token).toMatch(/^[\w-]{20,}$/);
  });

  it('serves a deep link with the page itself', async () => {
    const res = await fetch(`${journey.app.url}/my-results/some-session`);
    expect(res.status).toBe(200);
    expect(await res.text()).toContain('<div id="root">');
  });
});
