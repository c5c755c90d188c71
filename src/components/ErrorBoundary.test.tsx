import { render, screen } from '@testing-library/react';
import { ErrorBoundary } from './ErrorBoundary';

function Thrower({ when }: { when: boolean }) {
  if (when) throw new Error('render failed');
  return <p>screen content</p>;
}

describe('ErrorBoundary', () => {
  it('renders its children unchanged while nothing throws', () => {
    render(
      <ErrorBoundary>
        <Thrower when={false} />
      </ErrorBoundary>,
    );
    expect(screen.getByText('screen content')).toBeInTheDocument();
  });

  it('replaces the whole tree with the crash screen and logs the error with its component stack', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    localStorage.setItem('responses', '[[["kept"]]]');
    const { container, rerender } = render(
      <ErrorBoundary>
        <p>update notice</p>
        <Thrower when />
      </ErrorBoundary>,
    );

    expect(screen.getByRole('heading', { name: 'Something went wrong' })).toBeInTheDocument();
    expect(screen.queryByText('update notice')).toBeNull();
    expect(container).toHaveTextContent(
      "The app hit an unexpected error and needs to reload. Your exam progress is saved automatically as you go, so you won't lose your answers.",
    );
    expect(container).toHaveTextContent(
      'After reloading, log back in. If you entered an exam code, tick "I\'ve already entered this code before" to resume exactly where you left off.',
    );
    expect(screen.getByRole('button', { name: 'Reload' })).toHaveAttribute('type', 'button');

    const crashLine = log.mock.calls.find(([lead]) => lead === 'CBT crash caught by ErrorBoundary:');
    expect(crashLine?.[1]).toEqual(new Error('render failed'));
    expect(String(crashLine?.[2])).toMatch(/Thrower/);
    expect(localStorage.getItem('responses')).toBe('[[["kept"]]]');

    // The crash screen stays even when the failing child would now render.
    rerender(
      <ErrorBoundary>
        <Thrower when={false} />
      </ErrorBoundary>,
    );
    expect(screen.queryByText('screen content')).toBeNull();
    expect(screen.getByText('Something went wrong')).toBeInTheDocument();
    log.mockRestore();
  });
});
