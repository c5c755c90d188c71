import { useEffect, useRef } from 'react';
import { useLocation } from 'react-router-dom';
import Button from '../ui/Button';
import { BackButton } from './BackButton';
import { ResultRow } from './ResultRow';
import type { MyResultsApi } from './myResultsApi';
import { failureText, useServerReply } from './useServerReply';

export const LOADING_LIST_TEXT = 'Loading your results…';
export const EMPTY_LIST_TEXT = "You haven't handed in any exam papers yet.";
const LIST_FAILED_TEXT = 'Your results could not be loaded.';

/** Every paper the student handed in, asked of the server on every visit. */
export function ResultsList({ api }: { api: MyResultsApi }) {
  const { loading, data: rows, error, retry } = useServerReply(() => api.fetchMyResults());
  const back = useRef<HTMLButtonElement>(null);
  // Coming back from a paper, the keyboard lands on that paper's row; otherwise on the way back.
  const opened = (useLocation().state as { opened?: unknown } | null)?.opened;
  useEffect(() => back.current?.focus(), []);

  let body;
  if (loading) {
    body = (
      <p className="my-results-note" role="status">
        {LOADING_LIST_TEXT}
      </p>
    );
  } else if (error || !rows) {
    body = (
      <div className="my-results-failure" role="alert">
        <p>{failureText(error, LIST_FAILED_TEXT)}</p>
        <Button className="my-results-retry" onClick={retry}>
          Try again
        </Button>
      </div>
    );
  } else if (rows.length === 0) {
    body = <p className="my-results-note">{EMPTY_LIST_TEXT}</p>;
  } else {
    body = (
      <ul className="my-results-list">
        {rows.map((row) => (
          <ResultRow key={row.sessionId} row={row} focused={row.sessionId === opened} />
        ))}
      </ul>
    );
  }

  return (
    <>
      <BackButton ref={back} label="Back to dashboard" to="/dashboard" />
      <h1 className="my-results-heading">My results</h1>
      {body}
    </>
  );
}

export default ResultsList;
