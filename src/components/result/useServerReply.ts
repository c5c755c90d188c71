import { useCallback, useEffect, useRef, useState } from 'react';

export interface ServerReply<T> {
  loading: boolean;
  /** The last reply; undefined while loading or after a failure. */
  data: T | undefined;
  /** The failure of the last request, or null. */
  error: unknown;
  /** Sends the request again. */
  retry(): void;
}

interface State<T> {
  loading: boolean;
  data: T | undefined;
  error: unknown;
}

/**
 * Sends `load` once when the component mounts and again on `retry`. Only the reply to the latest
 * request counts, and none after the component is gone.
 */
export function useServerReply<T>(load: () => Promise<T>): ServerReply<T> {
  const [state, setState] = useState<State<T>>({ loading: true, data: undefined, error: null });
  const [attempt, setAttempt] = useState(0);
  // The request is sent per attempt, not per render: read the caller's latest function.
  const loadRef = useRef(load);
  loadRef.current = load;

  useEffect(() => {
    let current = true;
    setState({ loading: true, data: undefined, error: null });
    loadRef.current().then(
      (data) => current && setState({ loading: false, data, error: null }),
      (error: unknown) => current && setState({ loading: false, data: undefined, error: error ?? new Error('') }),
    );
    return () => {
      current = false;
    };
  }, [attempt]);

  const retry = useCallback(() => setAttempt((n) => n + 1), []);
  return { ...state, retry };
}

/** The message a failure carries, or `fallback` when it carries none. */
export function failureText(error: unknown, fallback: string): string {
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === 'string' && message.trim() !== '' ? message : fallback;
}
