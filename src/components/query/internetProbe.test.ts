import { startInternetProber } from './internetProbe';

type Outcome = 'ok' | 'status500' | 'fail' | 'hang';

const PRIMARY = 'https://probe.test/generate_204';
const FALLBACK = 'https://probe.test/cdn-cgi/trace';

let outcomes: Outcome[];
let calls: Array<{ url: string; init: RequestInit }>;
let visibility: DocumentVisibilityState;
let reports: boolean[];
let stop: () => void;

function fakeFetch(url: string, init: RequestInit): Promise<Response> {
  calls.push({ url, init });
  const outcome = outcomes.shift() ?? 'ok';
  if (outcome === 'ok') return Promise.resolve(new Response(null, { status: 204 }));
  if (outcome === 'status500') return Promise.resolve(new Response('down', { status: 500 }));
  if (outcome === 'fail') return Promise.reject(new TypeError('Failed to fetch'));
  return new Promise((_resolve, reject) =>
    init.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))),
  );
}

const start = () => {
  stop = startInternetProber({
    primaryUrl: PRIMARY,
    fallbackUrl: FALLBACK,
    onStatus: (online) => reports.push(online),
  });
};
const setVisibility = (next: DocumentVisibilityState) => {
  visibility = next;
  document.dispatchEvent(new Event('visibilitychange'));
};
const advance = (ms: number) => vi.advanceTimersByTimeAsync(ms);

beforeEach(() => {
  vi.useFakeTimers();
  outcomes = [];
  calls = [];
  reports = [];
  visibility = 'visible';
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => visibility });
  vi.stubGlobal('fetch', vi.fn(fakeFetch));
});

afterEach(() => {
  stop();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('probe counting', () => {
  it.each<[string, Outcome[][], boolean[]]>([
    ['one failed probe changes nothing', [['fail', 'fail']], []],
    [
      'two failed probes in a row go offline',
      [
        ['fail', 'fail'],
        ['fail', 'fail'],
      ],
      [false],
    ],
    ['a good probe in between resets the count', [['fail', 'fail'], ['ok'], ['fail', 'fail']], [true]],
    ['a failed primary with a good fallback is online', [['fail', 'ok']], [true]],
    ['an error status from the primary is online', [['status500']], [true]],
    [
      'two probes whose requests time out go offline',
      [
        ['hang', 'hang'],
        ['hang', 'hang'],
      ],
      [false],
    ],
  ])('%s', async (_label, probes, expected) => {
    outcomes = probes.flat();
    start();
    for (let i = 0; i < probes.length; i++) await advance(i === 0 ? 9_000 : 10_000);
    expect(reports).toEqual(expected);
    expect(calls.map((c) => c.url)).toEqual(probes.flatMap((p) => (p.length === 1 ? [PRIMARY] : [PRIMARY, FALLBACK])));
  });

  it('sends a no-cors HEAD request that bypasses the cache and is aborted after 4 s', async () => {
    outcomes = ['hang', 'ok'];
    start();
    await advance(3_999);
    expect(calls).toHaveLength(1);
    expect(calls[0].init).toMatchObject({ method: 'HEAD', mode: 'no-cors', cache: 'no-store' });
    await advance(1);
    expect(calls[0].init.signal?.aborted).toBe(true);
    expect(calls.map((c) => c.url)).toEqual([PRIMARY, FALLBACK]);
    await advance(0);
    expect(reports).toEqual([true]);
  });
});

describe('platform reports', () => {
  it('goes offline at once on the offline report, without a probe', async () => {
    start();
    await advance(0);
    calls = [];
    window.dispatchEvent(new Event('offline'));
    expect(reports.at(-1)).toBe(false);
    expect(calls).toHaveLength(0);
  });

  it('comes back online on the online report only after a good probe', async () => {
    start();
    await advance(0);
    window.dispatchEvent(new Event('offline'));
    outcomes = ['fail', 'fail'];
    window.dispatchEvent(new Event('online'));
    await advance(0);
    expect(reports).toEqual([true, false]);
    outcomes = ['ok'];
    window.dispatchEvent(new Event('online'));
    await advance(0);
    expect(reports).toEqual([true, false, true]);
  });

  it('drops a probe asked for while another one runs', async () => {
    outcomes = ['hang'];
    start();
    await advance(1_000);
    window.dispatchEvent(new Event('online'));
    setVisibility('visible');
    await advance(0);
    expect(calls).toHaveLength(1);
  });
});

describe('schedule', () => {
  it('polls every 10 s while visible, every 30 s while hidden, and probes at once on becoming visible', async () => {
    const probeTimes: number[] = [];
    vi.mocked(fetch).mockImplementation((url, init) => {
      probeTimes.push(Date.now() - t0);
      return fakeFetch(String(url), init ?? {});
    });
    const t0 = Date.now();
    start();
    await advance(12_000); // probes at 0 and 10 s
    setVisibility('hidden');
    await advance(40_000); // now 52 s: hidden polling at 42 s only
    setVisibility('visible'); // probe at once at 52 s
    await advance(20_000); // then 62 s and 72 s
    expect(probeTimes).toEqual([0, 10_000, 42_000, 52_000, 62_000, 72_000]);
  });

  it('ignores the result of a probe still running when the prober stops, and polls no more', async () => {
    outcomes = ['hang', 'ok'];
    start();
    await advance(1_000);
    stop();
    await advance(60_000);
    expect(reports).toEqual([]);
    expect(calls.map((c) => c.url)).toEqual([PRIMARY, FALLBACK]);
  });
});
