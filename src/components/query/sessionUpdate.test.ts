// @vitest-environment node
import { applySessionEvent, EMPTY_SESSION_VIEW, type SessionView } from './sessionUpdate';

const row = (id: string, status: string, extra: Record<string, unknown> = {}) => ({ id, status, ...extra });

/** Feeds events in order, as the socket would, and returns the final view. */
function run(events: unknown[], sessionId: string | null, start: SessionView = EMPTY_SESSION_VIEW) {
  return events.reduce<SessionView>((view, payload) => applySessionEvent(view, payload, sessionId) ?? view, start);
}

describe('applySessionEvent', () => {
  it('gives the second update of the same session the first one status as prevStatus', () => {
    const view = run(
      [
        { session: row('s1', 'ACTIVE'), stats: { active: 3 } },
        { session: row('s1', 'PAUSED', { extraTimeSecs: 0 }), stats: { active: 2 } },
      ],
      's1',
    );
    expect(view.sessionData.session).toEqual({ id: 's1', status: 'PAUSED', extraTimeSecs: 0, prevStatus: 'ACTIVE' });
    expect(view.sessionData.stats).toEqual({ active: 2 });
  });

  it('starts prevStatus at null', () => {
    expect(run([{ session: row('s1', 'ACTIVE') }], 's1').sessionData.session?.prevStatus).toBeNull();
  });

  it('ignores another session entirely, its stats and error included', () => {
    const start = run([{ session: row('s1', 'ACTIVE'), stats: { active: 1 } }], 's1');
    expect(
      applySessionEvent(start, { session: row('s2', 'PAUSED'), stats: { active: 9 }, error: 'x' }, 's1'),
    ).toBeNull();
  });

  it('matches ids sent as numbers against the text id held by the screen', () => {
    expect(run([{ session: { id: 42, status: 'PAUSED' } }], '42').sessionData.session?.status).toBe('PAUSED');
  });

  it('lets every session through when the view has no sessionId', () => {
    const view = run([{ session: row('s1', 'ACTIVE') }, { session: row('s2', 'PAUSED') }], null);
    expect(view.sessionData.session).toMatchObject({ id: 's2', prevStatus: 'ACTIVE' });
  });

  it('keeps the held session when an event carries only stats', () => {
    const view = run([{ session: row('s1', 'ACTIVE') }, { stats: { submitted: 4 } }], 's1');
    expect(view.sessionData).toEqual({
      session: { id: 's1', status: 'ACTIVE', prevStatus: null },
      stats: { submitted: 4 },
    });
  });

  it('records an error carried by the event', () => {
    expect(run([{ session: row('s1', 'ACTIVE'), error: 'Session not found' }], 's1').error).toBe('Session not found');
  });

  it.each([
    ['no payload', undefined],
    ['null', null],
    ['a text', 'PAUSED'],
    ['a list', [row('s1', 'PAUSED')]],
    ['a session that is not a record', { session: 'PAUSED', stats: { active: 1 } }],
    ['an empty record', {}],
  ])('changes nothing for %s', (_label, payload) => {
    const start = run([{ session: row('s1', 'ACTIVE'), stats: { active: 1 } }], 's1');
    expect(applySessionEvent(start, payload, 's1')).toBeNull();
  });
});
