import { CheckCircle2, Clock, MinusCircle, XCircle } from 'lucide-react';
import { RenderHTML } from '../ui/RenderHTML';
import {
  marksText,
  optionLetter,
  optionMatches,
  reviewStatus,
  type ReviewItem,
  type ReviewStatus,
} from './reviewLogic';

const STATUS_PILL: Partial<Record<ReviewStatus, { label: string; Icon: typeof CheckCircle2 }>> = {
  right: { label: 'Correct', Icon: CheckCircle2 },
  wrong: { label: 'Wrong', Icon: XCircle },
  unanswered: { label: 'Not answered', Icon: MinusCircle },
  pending: { label: 'Waiting for your teacher to mark', Icon: Clock },
};

function Options({ item }: { item: ReviewItem }) {
  return (
    <ol className="review-card-options">
      {(item.options ?? []).map((option, i) => {
        const chosen = optionMatches(option, item.studentAnswer);
        const correct = optionMatches(option, item.correctAnswer);
        const classes = ['review-card-option'];
        if (chosen) classes.push('review-card-option-chosen');
        if (correct) classes.push('review-card-option-correct');
        if (chosen && item.isCorrect === false) classes.push('review-card-option-wrong');
        return (
          <li key={i} className={classes.join(' ')}>
            <span className="review-card-option-letter">{optionLetter(i)}</span>
            <RenderHTML text={option} className="review-card-option-text" />
            <span className="review-card-option-tags">
              {chosen ? <span className="review-card-tag">Your answer</span> : null}
              {correct ? <span className="review-card-tag review-card-tag-correct">Correct answer</span> : null}
            </span>
          </li>
        );
      })}
    </ol>
  );
}

function WrittenAnswer({ item }: { item: ReviewItem }) {
  return (
    <>
      {item.studentAnswer !== null && item.studentAnswer !== undefined ? (
        <div className="review-card-block">
          <div className="review-card-block-label">Your answer</div>
          {item.answered ? <RenderHTML text={item.studentAnswer} /> : <p>You didn&apos;t answer this question.</p>}
        </div>
      ) : null}
      {item.correctAnswer !== null && item.correctAnswer !== undefined ? (
        <div className="review-card-block review-card-block-correct">
          <div className="review-card-block-label">
            {item.questionType === 'ESSAY' ? 'What a good answer covers' : 'Correct answer'}
          </div>
          <RenderHTML text={item.correctAnswer} />
        </div>
      ) : null}
    </>
  );
}

/** One reviewed question: status, marks, the question, the options or written answers, comments. */
export function ReviewCard({ item }: { item: ReviewItem }) {
  const status = reviewStatus(item);
  const pill = STATUS_PILL[status];
  const marks = marksText(item.score, item.maxScore);
  return (
    <article className={`review-card review-card-${status}`}>
      <header className="review-card-head">
        <span className="review-card-number">Question {item.number}</span>
        {pill ? (
          <span className={`review-card-pill review-card-pill-${status}`}>
            <pill.Icon size={14} aria-hidden="true" />
            {pill.label}
          </span>
        ) : null}
        {marks ? <span className="review-card-marks">{marks}</span> : null}
      </header>
      <RenderHTML text={item.question ?? ''} className="review-card-question" />
      {item.options && item.options.length > 0 ? <Options item={item} /> : <WrittenAnswer item={item} />}
      {item.feedback ? (
        <div className="review-card-block">
          <div className="review-card-block-label">Marker&apos;s comment</div>
          <RenderHTML text={item.feedback} />
        </div>
      ) : null}
      {item.explanation ? (
        <div className="review-card-explanation">
          <div className="review-card-block-label">Explanation</div>
          <RenderHTML text={item.explanation} />
        </div>
      ) : null}
    </article>
  );
}

export default ReviewCard;
