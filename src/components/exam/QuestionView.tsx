import { lazy, memo, Suspense } from 'react';
import { Flag } from 'lucide-react';
import RenderHTML from '../ui/RenderHTML';
import RadioInput from '../ui/inputs/RadioInput';
import Button from '../ui/Button';
import type { Question, Target } from '../../store/types';
import { useAppSelector } from '../../store/hooks';
import { selectAnswerAt } from '../../store/selectors';
import { useQuestionTools } from './ExamContext';
import FlagPanel from './FlagPanel';
import { isObjective } from './logic/questionTypes';
import '../styles/exam/QuestionView.css';

// The editor and its formula tools stay out of the first chunk.
const TextEditor = lazy(() => import('../ui/inputs/richEditor/TextEditor'));

interface QuestionViewProps {
  question: Question | undefined;
  position: Target;
}

/** One question: header, flag panel, text with its image, then options or the answer editor. */
export function QuestionView({ question, position }: QuestionViewProps) {
  const recorder = useQuestionTools();
  const { locked } = recorder;
  // Its own answer only: an answer to another question leaves this one alone.
  const answer =
    useAppSelector((state) => selectAnswerAt(state, position.subject, position.section, position.question)) ?? null;
  if (!question) return null;
  const flagIsOpen = recorder.flagOpen === question.id;
  const positionKey = `${position.subject}-${position.section}-${position.question}`;
  // The number and the text name the question's options group.
  const numberId = `question-number-${question.id}`;
  const textId = `question-text-${question.id}`;

  return (
    <article className="question-view" aria-label={`Question ${position.question + 1}`}>
      <div className="question-view-header">
        <strong id={numberId} className="question-view-number">
          Question {position.question + 1}
        </strong>
        <span className="question-view-meta">{question.questionType}</span>
        {question.difficulty ? <span className="question-view-meta">{String(question.difficulty)}</span> : null}
        <span className="question-view-points">{question.points ?? 0} Points</span>
        <button
          type="button"
          className={`question-view-flag${flagIsOpen ? ' question-view-flag-open' : ''}`}
          aria-expanded={flagIsOpen}
          onClick={() => recorder.toggleFlag(question.id)}
        >
          <Flag aria-hidden="true" />
          {flagIsOpen ? 'Cancel' : 'Flag this question'}
        </button>
      </div>
      {flagIsOpen ? <FlagPanel /> : null}
      <div className={`question-view-body${question.image ? ' question-view-body-with-image' : ''}`}>
        <RenderHTML id={textId} className="question-view-text" text={question.question} />
        {question.image ? (
          <img className="question-view-image" src={question.image} alt="question illustration" />
        ) : null}
      </div>
      {isObjective(question) ? (
        <div className="question-view-options">
          <div className="question-view-option-list" role="radiogroup" aria-labelledby={`${numberId} ${textId}`}>
            {(question.options ?? []).map((option, i) => (
              <RadioInput
                key={`${question.id}-${i}`}
                name={`answer-${question.id}`}
                id={`${question.id}-${i}`}
                value={option}
                checked={answer === option}
                onChange={() => recorder.handleAnswerChange(position, option)}
                label={option}
              />
            ))}
          </div>
          {answer ? (
            <Button className="question-view-clear" onClick={() => recorder.handleClearAnswer(position)}>
              Clear answer
            </Button>
          ) : null}
        </div>
      ) : (
        <div className="question-view-editor">
          <Suspense fallback={<div className="question-view-editor-loading">Loading the answer editor…</div>}>
            <TextEditor
              key={positionKey}
              value={answer ?? ''}
              readOnly={locked}
              label={`Answer to question ${position.question + 1}`}
              onChange={(html: string) => recorder.handleTextEditorAnswerChange(position, html)}
            />
          </Suspense>
        </div>
      )}
    </article>
  );
}

const samePosition = (a: Target, b: Target) =>
  a.subject === b.subject && a.section === b.section && a.question === b.question;

/**
 * Drawn again only when its own question, position or answer changes (or the tools it shares with
 * the others do): an answer redraws one question of a long section, not all of them.
 */
export default memo(
  QuestionView,
  (before, after) => before.question === after.question && samePosition(before.position, after.position),
);
