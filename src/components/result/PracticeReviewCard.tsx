import type { PracticeMarking } from '../../store/types';
import { RenderHTML } from '../ui/RenderHTML';

const isEmpty = (text: string | null | undefined) => text === null || text === undefined || text.trim() === '';

const verdict = (entry: PracticeMarking) =>
  entry.isCorrect === true ? 'correct' : entry.isCorrect === false ? 'incorrect' : 'unmarked';

/** One question of a server-scored practice paper: the question, the answer given, the key when wrong. */
export function PracticeReviewCard({ entry }: { entry: PracticeMarking }) {
  const state = verdict(entry);
  return (
    <article className={`practice-review-card practice-review-card-${state}`}>
      <RenderHTML text={entry.question ?? ''} className="practice-review-question" />
      <div className="practice-review-row">
        <span className="practice-review-label">Your answer:</span>
        {isEmpty(entry.studentAnswer) ? (
          <span className="practice-review-answer">(no answer)</span>
        ) : (
          <RenderHTML text={entry.studentAnswer} className="practice-review-answer" />
        )}
      </div>
      {entry.isCorrect === false ? (
        <div className="practice-review-row">
          <span className="practice-review-label">Correct answer:</span>
          {isEmpty(entry.correctAnswer) ? (
            <span className="practice-review-key">—</span>
          ) : (
            <RenderHTML text={entry.correctAnswer} className="practice-review-key" />
          )}
        </div>
      ) : null}
      {entry.explanation ? <RenderHTML text={entry.explanation} className="practice-review-explanation" /> : null}
    </article>
  );
}

export default PracticeReviewCard;
