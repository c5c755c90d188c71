import { useEffect, useRef } from 'react';
import { BackButton } from './BackButton';
import { ResultReview } from './ResultReview';
import { ResultTable } from './ResultTable';
import { handedInText, heldText, paperTitle } from './historyText';
import type { PaperResult } from './historyTypes';
import type { MyResultsApi } from './myResultsApi';
import { failureText, useServerReply } from './useServerReply';

export const NOT_FOUND_TEXT = 'Result not found.';
export const NO_SCORES_TEXT = "Your school doesn't show scores for this exam. Ask your teacher for your result.";

/** The paper's results, by its own grading flags: never those of the exam the store holds. */
function PaperView({ paper }: { paper: PaperResult }) {
  const review = Array.isArray(paper.review) ? paper.review : [];
  let grades;
  if (paper.released !== true) {
    grades = <p className="result-message">{`${heldText(paper.releasesOn)} Check back later.`}</p>;
  } else if (paper.showScore === true) {
    grades = (
      <ResultTable
        result={{ grades: paper.grades ?? [], review }}
        showCorrectAnswers={paper.showCorrectAnswers === true}
      />
    );
  } else {
    grades = <p className="result-message">{NO_SCORES_TEXT}</p>;
  }
  return (
    <>
      <header className="my-results-paper-head">
        <h1 className="my-results-heading">{paperTitle(paper.examName, paper.paperName)}</h1>
        <p className="my-results-when">{handedInText(paper.submittedAt)}</p>
      </header>
      {grades}
      {review.length > 0 ? <ResultReview items={review} /> : null}
    </>
  );
}

/** One handed-in paper, asked of the server every time it is opened. */
export function OneResult({ sessionId, api }: { sessionId: string; api: MyResultsApi }) {
  const { loading, data: paper, error } = useServerReply(() => api.fetchMyResult(sessionId));
  const back = useRef<HTMLButtonElement>(null);
  useEffect(() => back.current?.focus(), []);

  let body;
  if (loading) {
    body = (
      <p className="my-results-note" role="status">
        Loading…
      </p>
    );
  } else if (error || !paper) {
    body = (
      <p className="result-message" role="alert">
        {failureText(error, NOT_FOUND_TEXT)}
      </p>
    );
  } else {
    body = <PaperView paper={paper} />;
  }

  return (
    <>
      <BackButton ref={back} label="All my results" to="/my-results" state={{ opened: sessionId }} />
      {body}
    </>
  );
}

export default OneResult;
