import { act, screen } from '@testing-library/react';
import { useNavigate } from 'react-router-dom';
import { useEffect, useRef } from 'react';
import { renderWithStore } from '../test/renderWithProviders';
import { makeStore, type RootState } from '../store/Store';
import { STORAGE_KEYS } from '../store/storageKeys';
import { App } from './App';

// Screens belong to other modules; here each is replaced by a labelled stand-in so
// the test can tell which one a route shows.
const stand = (name: string) => ({ default: () => <p>screen: {name}</p> });
vi.mock('./login/Login', () => stand('Login'));
vi.mock('./dashboard/Dashboard', () => stand('Dashboard'));
vi.mock('./exam/briefing/ExamBriefing', () => stand('ExamBriefing'));
vi.mock('./exam/Exam', () => stand('Exam'));
vi.mock('./result/Result', () => stand('Result'));
vi.mock('./settings/Settings', () => stand('Settings'));
vi.mock('./result/PracticeResult', () => stand('PracticeResult'));
vi.mock('./practice/PracticeExamEntry', () => stand('PracticeExamEntry'));
vi.mock('./practice/PracticeExamSetup', () => stand('PracticeExamSetup'));
vi.mock('./result/MyResults', async () => {
  const { useParams } = await import('react-router-dom');
  return {
    default: function MyResults() {
      return <p>screen: MyResults {useParams().sessionId ?? '(none)'}</p>;
    },
  };
});
const mounts = { update: 0 };
vi.mock('./ui/update/UpdateNotification', () => ({
  default: function UpdateNotification() {
    const counted = useRef(false);
    useEffect(() => {
      if (!counted.current) mounts.update += 1;
      counted.current = true;
    }, []);
    return <p>update notice</p>;
  },
}));
// Stands in for the guide gate and gives the test a way to navigate inside the router.
let navigateTo: (path: string) => void = () => undefined;
vi.mock('./guide/ExamGuideGate', () => ({
  default: function ExamGuideGate() {
    navigateTo = useNavigate();
    return null;
  },
}));
vi.mock('./hooks/useSocketReconnectOnOnline', () => ({ default: () => undefined }));
const { startConnections } = vi.hoisted(() => ({ startConnections: vi.fn() }));
vi.mock('./query/startConnections', () => ({ startConnections }));

const signedIn = { student: { student: { id: 'st1', firstName: 'Ada' } } } satisfies Partial<RootState>;

async function openAt(path: string, preloaded: Partial<RootState> = {}, token: string | null = 'tok') {
  if (token !== null) localStorage.setItem(STORAGE_KEYS.token, token);
  window.history.replaceState(null, '', path);
  const store = makeStore(preloaded);
  renderWithStore(<App />, store);
  await screen.findByText(/^screen:/);
  return store;
}

const screenName = () => screen.getByText(/^screen:/).textContent!.replace('screen: ', '');
const withExam = (exam: unknown) =>
  ({ ...signedIn, exam: { ...makeStore().getState().exam, exam: exam as never } }) as Partial<RootState>;

afterEach(() => window.history.replaceState(null, '', '/'));

describe('route table and guards', () => {
  it.each([
    ['/', 'Login'],
    ['/dashboard', 'Dashboard'],
    ['/result', 'Result'],
    ['/settings', 'Settings'],
    ['/my-results', 'MyResults (none)'],
    ['/my-results/sess-42', 'MyResults sess-42'],
    ['/practice', 'PracticeExamEntry'],
    ['/practice-setup', 'PracticeExamSetup'],
    ['/practice-result', 'PracticeResult'],
  ])('a signed-in student at %s sees %s', async (path, name) => {
    await openAt(path, signedIn);
    expect(screenName()).toBe(name);
    expect(window.location.pathname).toBe(path);
  });

  it.each([
    ['/foo', '/'],
    ['/my-results/a/b', '/'],
    ['/dashboard/extra', '/'],
  ])('an unknown path %s is replaced by %s', async (path, landing) => {
    window.history.replaceState(null, '', '/');
    window.history.pushState(null, '', '/somewhere');
    const depth = window.history.length;
    await openAt(path, signedIn);
    expect(screenName()).toBe('Login');
    expect(window.location.pathname).toBe(landing);
    expect(window.history.length).toBe(depth);
  });

  it.each([
    ['no token', '/settings', null, signedIn],
    ['an empty token', '/dashboard', '', signedIn],
    ['a null student', '/my-results', 'tok', { student: { student: null } }],
    ['no token', '/exam', null, withExam({ name: 'Maths' })],
  ])('with %s, %s goes to the sign-in screen', async (_label, path, token, state) => {
    await openAt(path, state, token);
    expect(screenName()).toBe('Login');
    expect(window.location.pathname).toBe('/');
  });

  it('counts the empty student record as present: the token decides', async () => {
    await openAt('/dashboard', {}, 'tok');
    expect(screenName()).toBe('Dashboard');
  });

  it.each([
    ['/exam', { name: 'Mathematics' }, 'Exam', '/exam'],
    ['/briefing', { name: 'Mathematics' }, 'ExamBriefing', '/briefing'],
    ['/exam', {}, 'Dashboard', '/dashboard'],
    ['/briefing', { name: '' }, 'Dashboard', '/dashboard'],
    ['/exam', null, 'Dashboard', '/dashboard'],
  ])('%s with exam record %j shows %s', async (path, exam, name, landing) => {
    await openAt(path, withExam(exam));
    expect(screenName()).toBe(name);
    expect(window.location.pathname).toBe(landing);
  });

  it('reads the stored token on every render: signing out sends a guarded screen to /', async () => {
    await openAt('/dashboard', signedIn);
    localStorage.removeItem(STORAGE_KEYS.token);
    await act(async () => navigateTo('/settings'));
    expect(await screen.findByText('screen: Login')).toBeInTheDocument();
  });

  it('keeps the update notice mounted across route changes', async () => {
    mounts.update = 0;
    await openAt('/dashboard', signedIn);
    await screen.findByText('update notice');
    await act(async () => navigateTo('/settings'));
    await screen.findByText('screen: Settings');
    await act(async () => navigateTo('/my-results'));
    await screen.findByText('screen: MyResults (none)');
    expect(mounts.update).toBe(1);
  });
});

describe('connections', () => {
  beforeEach(() => startConnections.mockClear());

  it('are opened once the first screen is drawn', async () => {
    await openAt('/', {}, null);
    await vi.waitFor(() => expect(startConnections).toHaveBeenCalled());
  });

  it('are opened a second after the first screen in a window that draws no frame', async () => {
    const frames = vi.spyOn(window, 'requestAnimationFrame').mockImplementation(() => 0);
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      renderWithStore(<App />, makeStore());
      await act(() => vi.advanceTimersByTimeAsync(999));
      expect(screenName()).toBe('Login');
      expect(startConnections).not.toHaveBeenCalled();
      await act(() => vi.advanceTimersByTimeAsync(1));
      expect(startConnections).toHaveBeenCalledTimes(1);
    } finally {
      vi.useRealTimers();
      frames.mockRestore();
    }
  });
});
