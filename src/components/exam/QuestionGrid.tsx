import { memo, startTransition, useEffect, useMemo, useState } from 'react';
import { useAppSelector } from '../../store/hooks';
import { selectAnswerAt, selectQuestions } from '../../store/selectors';
import type { Question, SubjectBlock, Target } from '../../store/types';
import { afterNextPaint } from '../../helpers/afterNextPaint';
import { useExamScreen } from './ExamContext';
import { isAnswered } from './logic/isAnswered';
import { gridHeading, sectionLabel } from './logic/labels';
import '../styles/exam/QuestionGrid.css';

type Blocked = (destination: Target) => boolean;
type Jump = (position: Target, questionId: string) => void;

/** Every question of the paper as a numbered button: current, answered and blocked marks. */
export function QuestionGrid() {
  const { core, nav } = useExamScreen();
  const questions = useAppSelector(selectQuestions);
  return <GridPapers questions={questions} target={core.target} blocked={nav.blocked} jump={nav.jumpToQuestion} />;
}

// A long paper has thousands of buttons: the grid is drawn again only when the position or the
// rules move, and then only the buttons whose marks changed; an answer redraws its own button.

/**
 * Sections drawn at a time (about what the grid's panel shows): a long paper's grid is put in
 * place a step after each frame, so no task and no frame carries more than a step's buttons.
 */
const SECTIONS_A_STEP = 2;

/** How many of `total` sections to draw: a step at once, then a step after each frame. */
function useDrawnSections(total: number): number {
  const [drawn, setDrawn] = useState(SECTIONS_A_STEP);
  useEffect(() => {
    if (drawn >= total) return;
    return afterNextPaint(() => startTransition(() => setDrawn((n) => n + SECTIONS_A_STEP)));
  }, [drawn, total]);
  return drawn;
}

/** The headings of each paper and its sections, worked out once per paper. */
function gridLabels(questions: SubjectBlock[]) {
  return questions.map((paper) => ({
    heading: gridHeading(paper),
    sections: (paper.sections ?? []).map((section, c) => sectionLabel(section, c)),
  }));
}

const GridPapers = memo(function GridPapers(props: {
  questions: SubjectBlock[];
  target: Target;
  blocked: Blocked;
  jump: Jump;
}) {
  const { questions, target, blocked, jump } = props;
  const labels = useMemo(() => gridLabels(questions), [questions]);
  const drawn = useDrawnSections(questions.reduce((n, paper) => n + (paper.sections?.length ?? 0), 0));
  let before = 0;
  return (
    <nav className="question-grid" aria-label="Questions">
      {questions.map((paper, s) => (
        <div key={paper.id ?? s} className="question-grid-paper">
          <h3 className="question-grid-heading">{labels[s].heading}</h3>
          {(paper.sections ?? []).map((section, c) => {
            before += 1;
            if (before > drawn) return null;
            return (
              <GridSection
                key={section.id ?? c}
                subject={s}
                section={c}
                label={labels[s].sections[c]}
                questions={section.questions}
                current={s === target.subject && c === target.section ? target.question : -1}
                blocked={blocked}
                jump={jump}
              />
            );
          })}
        </div>
      ))}
    </nav>
  );
});

const GridSection = memo(function GridSection(props: {
  subject: number;
  section: number;
  label: string;
  questions: Question[] | undefined;
  /** The current question's index when it is in this section, else -1. */
  current: number;
  blocked: Blocked;
  jump: Jump;
}) {
  const { subject, section, label, questions, current, blocked, jump } = props;
  return (
    <div className="question-grid-section">
      <h4 className="question-grid-section-heading">{label}</h4>
      <div className="question-grid-buttons">
        {(questions ?? []).map((question, q) => (
          <GridCell
            key={question.id ?? q}
            subject={subject}
            section={section}
            question={q}
            questionId={question.id}
            sectionLabel={label}
            current={q === current}
            blocked={blocked({ subject, section, question: q })}
            jump={jump}
          />
        ))}
      </div>
    </div>
  );
});

const GridCell = memo(function GridCell(props: {
  subject: number;
  section: number;
  question: number;
  questionId: string;
  sectionLabel: string;
  current: boolean;
  blocked: boolean;
  jump: Jump;
}) {
  const { subject, section, question, questionId, sectionLabel: label, current, blocked, jump } = props;
  // Its own answer only: a change elsewhere in the paper leaves this button alone.
  const answered = isAnswered(useAppSelector((state) => selectAnswerAt(state, subject, section, question)));
  let className = 'question-grid-button';
  if (current) className += ' question-grid-button-current';
  if (answered) className += ' question-grid-button-answered';
  return (
    <button
      type="button"
      className={className}
      aria-current={current ? 'true' : undefined}
      aria-label={`${label} question ${question + 1}${answered ? ', answered' : ''}`}
      disabled={blocked}
      onClick={() => jump({ subject, section, question }, questionId)}
    >
      {question + 1}
    </button>
  );
});

export default QuestionGrid;
