import { act, fireEvent, screen } from '@testing-library/react';
import { Route, Routes, useNavigate } from 'react-router-dom';
import { renderWithProviders } from '../../test/renderWithProviders';
import { setNotification } from '../../store/NotificationStore';
import { setStatus } from '../../store/PortalStore';
import { setPaused } from '../../store/ExamStore';
import { newNotification } from '../helpers/newNotification';
import { Portal } from './Portal';
import { Message, primaryLabel } from './Message';
import { PauseOverlay } from './PauseOverlay';

beforeEach(() => {
  document.body.innerHTML = '<div id="message"></div><div id="notification"></div><div id="overlay"></div>';
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

const notice = () => document.getElementById('notification')!;

describe('notices', () => {
  it.each([
    ['success', 5000],
    ['error', 10000],
  ])('a %s notice is drawn in the notification layer and leaves after %i ms', (kind, ms) => {
    const { store } = renderWithProviders(<Portal />);
    act(() => {
      store.dispatch(setNotification(newNotification(kind, 'Answer saved')));
    });
    expect(notice()).toHaveTextContent('Answer saved');
    act(() => vi.advanceTimersByTime(ms - 1));
    expect(notice()).toHaveTextContent('Answer saved');
    act(() => vi.advanceTimersByTime(1));
    expect(notice()).not.toHaveTextContent('Answer saved');
    expect(store.getState().notification).toEqual({ result: '', message: '', notify: false });
  });

  it.each(['loading', 'warning'])('a %s notice never dismisses itself', (kind) => {
    const { store } = renderWithProviders(<Portal />);
    act(() => {
      store.dispatch(setNotification(newNotification(kind, 'Please wait')));
    });
    act(() => vi.advanceTimersByTime(60_000));
    expect(store.getState().notification.result).toBe(kind);
    // "loading" covers the window; a kind without a look is not drawn at all.
    if (kind === 'loading') expect(screen.getByRole('status')).toHaveTextContent('Please wait');
    else expect(notice()).toBeEmptyDOMElement();
  });

  it('draws an info notice as a bar and hides it after 5 s', () => {
    const { store } = renderWithProviders(<Portal />);
    act(() => {
      store.dispatch(setNotification(newNotification('info', "Pictures can't be added here.")));
    });
    expect(screen.getByRole('status')).toHaveTextContent("Pictures can't be added here.");
    act(() => vi.advanceTimersByTime(4999));
    expect(store.getState().notification.result).toBe('info');
    act(() => vi.advanceTimersByTime(1));
    expect(store.getState().notification.result).toBe('');
  });

  it('keeps the first timer when a second notice of the same kind arrives', () => {
    const { store } = renderWithProviders(<Portal />);
    act(() => {
      store.dispatch(setNotification(newNotification('success', 'First')));
    });
    act(() => vi.advanceTimersByTime(1000));
    act(() => {
      store.dispatch(setNotification(newNotification('success', 'Second')));
    });
    act(() => vi.advanceTimersByTime(3999));
    expect(notice()).toHaveTextContent('Second');
    act(() => vi.advanceTimersByTime(1));
    expect(notice()).not.toHaveTextContent('Second');
  });

  it('restarts the timer when the kind changes and when a screen shows a pending notice', () => {
    const { store, unmount } = renderWithProviders(<Portal />);
    act(() => {
      store.dispatch(setNotification(newNotification('success', 'Saved')));
    });
    act(() => vi.advanceTimersByTime(4000));
    act(() => {
      store.dispatch(setNotification(newNotification('error', 'Failed')));
    });
    act(() => vi.advanceTimersByTime(9999));
    expect(notice()).toHaveTextContent('Failed');
    unmount();

    // A screen without the group leaves the notice pending in the store...
    act(() => vi.advanceTimersByTime(60_000));
    expect(store.getState().notification.result).toBe('error');
    // ...and the next screen with the group gives it its full time.
    renderWithProviders(<Portal />, { store });
    act(() => vi.advanceTimersByTime(9999));
    expect(notice()).toHaveTextContent('Failed');
    act(() => vi.advanceTimersByTime(1));
    expect(store.getState().notification.result).toBe('');
  });

  it('the close button resets the notice', () => {
    const { store } = renderWithProviders(<Portal />);
    act(() => {
      store.dispatch(setNotification(newNotification('error', 'No connection')));
    });
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(store.getState().notification.notify).toBe(false);
    expect(notice()).toBeEmptyDOMElement();
  });
});

describe('status dialog', () => {
  it.each([
    ['warning', 1, 'Submit'],
    ['warning', 9, 'Submit'],
    ['error', 1, 'Retry now'],
    ['error', 3, 'Retry now'],
    ['error', 4, 'Retry'],
    ['', 7, 'Retry'],
  ])('type %j after %i setStatus calls labels the main button %j', (type, calls, label) => {
    expect(primaryLabel(type, calls)).toBe(label);
  });

  it('shows Submit and Cancel for a warning and wires both handlers', () => {
    const retry = vi.fn();
    const cancel = vi.fn();
    const { store } = renderWithProviders(<Message retry={retry} cancel={cancel} retryTime={10} />);
    expect(screen.queryByRole('alertdialog')).toBeNull();
    act(() => {
      store.dispatch(setStatus({ message: 'ARE YOU SURE YOU WANT TO SUBMIT? 3 UNANSWERED', type: 'warning' }));
    });
    expect(screen.getByRole('alertdialog')).toHaveTextContent('Are you sure you want to submit? 3 unanswered');
    fireEvent.click(screen.getByRole('button', { name: 'Submit' }));
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(retry).toHaveBeenCalledTimes(1);
    expect(cancel).toHaveBeenCalledTimes(1);
  });

  it('counts setStatus calls over the page life: an error shows only "Retry" from the fourth', () => {
    const { store } = renderWithProviders(<Message retryTime={30} />);
    for (let i = 0; i < 3; i++) {
      act(() => {
        store.dispatch(setStatus({ message: '', type: 'error' }));
      });
    }
    expect(screen.getByRole('alertdialog')).toHaveTextContent('Could not submit response. Retrying in 30 secs');
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Retry now']);
    act(() => {
      store.dispatch(setStatus({ message: '', type: 'error' }));
    });
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Retry']);
  });

  it('the copy without a countdown never shows a missing number', () => {
    const { store } = renderWithProviders(<Message />);
    act(() => {
      store.dispatch(setStatus({ message: '', type: 'error' }));
    });
    expect(screen.getByRole('alertdialog')).toHaveTextContent('Could not submit response. Retrying shortly');
  });
});

describe('pause overlay', () => {
  let go: (path: string) => void = () => undefined;
  function Navigator() {
    go = useNavigate();
    return null;
  }
  const tree = (
    <>
      <Navigator />
      <Routes>
        <Route path="*" element={<PauseOverlay />} />
      </Routes>
    </>
  );
  const heading = () => screen.queryByRole('heading', { name: 'Assessment Paused' });

  it('shows only on the exam route', () => {
    const { store } = renderWithProviders(tree, { route: '/dashboard' });
    act(() => {
      store.dispatch(setPaused(true));
    });
    expect(heading()).toBeNull();
    act(() => go('/exam'));
    expect(heading()).toBeInTheDocument();
  });

  it('leaves 400 ms after the pause ends, and a new pause within that time keeps it', () => {
    const { store } = renderWithProviders(tree, { route: '/exam' });
    act(() => {
      store.dispatch(setPaused(true));
    });
    act(() => {
      store.dispatch(setPaused(false));
    });
    expect(heading()?.closest('.pause-overlay')).toHaveClass('pause-overlay-exiting');
    act(() => vi.advanceTimersByTime(399));
    act(() => {
      store.dispatch(setPaused(true));
    });
    act(() => vi.advanceTimersByTime(1000));
    expect(heading()?.closest('.pause-overlay')).not.toHaveClass('pause-overlay-exiting');

    act(() => go('/dashboard'));
    act(() => vi.advanceTimersByTime(399));
    expect(heading()).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1));
    expect(heading()).toBeNull();
  });
});

describe('what assistive technology meets', () => {
  it.each([
    ['error', 'alert', 'assertive'],
    ['success', 'status', 'polite'],
    ['info', 'status', 'polite'],
  ])('a %s notice is a live region (%s, %s)', (kind, role, live) => {
    const { store } = renderWithProviders(<Portal />);
    act(() => {
      store.dispatch(setNotification(newNotification(kind, 'Answer saved')));
    });
    const region = screen.getByRole(role);
    expect(region).toHaveTextContent('Answer saved');
    expect(region).toHaveAttribute('aria-live', live);
  });

  it('the working layer is a modal dialog named by its message', () => {
    const { store } = renderWithProviders(<Portal />);
    act(() => {
      store.dispatch(setNotification(newNotification('loading', 'Submitting your exam')));
    });
    const dialog = screen.getByRole('dialog', { name: 'Submitting your exam' });
    expect(dialog).toHaveAttribute('aria-modal', 'true');
  });

  it.each([
    [false, 1],
    [true, 0],
  ])('with screenDrawsOwn %s, the group status dialog can be met %i times', (screenDrawsOwn, count) => {
    const { store } = renderWithProviders(<Portal screenDrawsOwn={screenDrawsOwn} />);
    act(() => {
      store.dispatch(setStatus({ message: 'submit anyway?', type: 'warning' }));
    });
    expect(screen.queryAllByRole('alertdialog')).toHaveLength(count);
    // Drawn either way: the screen's own copy sits above it.
    expect(document.querySelectorAll('.message-card')).toHaveLength(1);
  });
});
