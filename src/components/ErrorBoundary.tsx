import { Component, type ErrorInfo, type ReactNode } from 'react';
import './styles/ErrorBoundary.css';

interface Props {
  children?: ReactNode;
}

interface State {
  hasError: boolean;
}

/** The crash screen; it needs neither the store nor the GraphQL client. */
export function CrashScreen() {
  return (
    <div className="error-boundary">
      <div className="error-boundary-card" role="alert">
        <h1 className="error-boundary-heading">Something went wrong</h1>
        <p className="error-boundary-text">
          The app hit an unexpected error and needs to reload. Your exam progress is saved automatically as you go, so
          you won&apos;t lose your answers.
        </p>
        <button type="button" className="error-boundary-reload" onClick={() => window.location.reload()}>
          Reload
        </button>
        <p className="error-boundary-note">
          After reloading, log back in. If you entered an exam code, tick &quot;I&apos;ve already entered this code
          before&quot; to resume exactly where you left off.
        </p>
      </div>
    </div>
  );
}

/**
 * Replaces the whole interface with the crash screen once anything throws while
 * drawing. It changes nothing stored; reloading the page is the only way back.
 */
export class ErrorBoundary extends Component<Props, State> {
  state: State = { hasError: false };

  static getDerivedStateFromError(): State {
    return { hasError: true };
  }

  componentDidCatch(error: Error, info: ErrorInfo) {
    console.error('CBT crash caught by ErrorBoundary:', error, info.componentStack);
  }

  render() {
    return this.state.hasError ? <CrashScreen /> : this.props.children;
  }
}

export default ErrorBoundary;
