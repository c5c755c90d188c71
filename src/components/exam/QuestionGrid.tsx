import { memo, startTransition, useEffect, useMemo, useState } from 'react';
import { useAppSelector } from '../../store/hooks';
import { useAnswerAt } from '../../store/answerWatch';
import { selectQuestions } from '../../store/selectors';
import type { Question, SubjectBlock, Target } from '../../store/types';
import { afterNextPaint } from '../../helpers/afterNextPaint';
import { useExamScreen } from './ExamContext';
import { isAnswered } from './logic/isAnswered';
import { gridHeading, sectionLabel } from './logic/labels';
import { blockedBelow, type NavigationRules } from './logic/navigation';
import '../styles/exam/QuestionGrid.css';

type Jump = (position: Target, questionId: string) => void;

/** Every question of the paper as a numbered button: current, answered and blocked marks. */
export function QuestionGrid() {
  const { core, nav } = useExamScreen();
  const questions = useAppSelector(selectQuestions);
  const { allowBack, oneAtATime } = core.settings;
  const rules = useMemo(() => ({ allowBack, oneAtATime }), [allowBack, oneAtATime]);
  return <GridPapers questions={questions} target={core.target} rules={rules} jump={nav.jumpToQuestion} />;
}

// A long paper has thousands of buttons. After a move the grid works out one number per section
// (its current question and how many of its first questions are blocked) and redraws only the
// runs of buttons whose numbers changed: the work of a move does not grow with the paper or the
// section. An answer redraws its own button only, and only its button hears of it (answerWatch).

/**
 * Sections drawn at a time (about what the grid's panel shows): a long paper's grid is put in
 * place a step after each frame, so no task and no frame carries more than a step's buttons.
 */
const SECTIONS_A_STEP = 2;

/** Buttons drawn (and redrawn) together: a move redraws at most two runs of a section. */
const CELLS_A_RUN = 50;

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
  rules: NavigationRules;
  jump: Jump;
}) {
  const { questions, target, rules, jump } = props;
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
            const count = section.questions?.length ?? 0;
            return (
              <GridSection
                key={section.id ?? c}
                subject={s}
                section={c}
                label={labels[s].sections[c]}
                questions={section.questions}
                current={s === target.subject && c === target.section ? target.question : -1}
                blockedBelow={blockedBelow(s, c, count, target, rules)}
                jump={jump}
              />
            );
          })}
        </div>
      ))}
    </nav>
  );
});

interface RunPlace {
  subject: number;
  section: number;
  label: string;
  jump: Jump;
}

const GridSection = memo(function GridSection(
  props: RunPlace & {
    questions: Question[] | undefined;
    /** The current question's index when it is in this section, else -1. */
    current: number;
    /** Questions below this index are blocked. */
    blockedBelow: number;
  },
) {
  const { questions, current, blockedBelow: below, ...place } = props;
  const list = questions ?? [];
  const runs: number[] = [];
  for (let start = 0; start < list.length; start += CELLS_A_RUN) runs.push(start);
  return (
    <div className="question-grid-section">
      <h4 className="question-grid-section-heading">{place.label}</h4>
      <div className="question-grid-buttons">
        {runs.map((start) => {
          const end = Math.min(list.length, start + CELLS_A_RUN);
          return (
            <GridRun
              key={start}
              {...place}
              questions={list}
              start={start}
              end={end}
              // Each run sees only what falls inside it, so the others keep their props.
              current={current >= start && current < end ? current : -1}
              blockedBelow={Math.max(start, Math.min(end, below))}
            />
          );
        })}
      </div>
    </div>
  );
});

/** Buttons `start` to `end` (not included) of a section. */
const GridRun = memo(function GridRun(
  props: RunPlace & { questions: Question[]; start: number; end: number; current: number; blockedBelow: number },
) {
  const { questions, start, end, current, blockedBelow: below, ...place } = props;
  const cells = [];
  for (let q = start; q < end; q += 1) {
    const question = questions[q];
    cells.push(
      <GridCell
        key={question.id ?? q}
        {...place}
        question={q}
        questionId={question.id}
        current={q === current}
        blocked={q < below}
      />,
    );
  }
  return <>{cells}</>;
});

const GridCell = memo(function GridCell(
  props: RunPlace & { question: number; questionId: string; current: boolean; blocked: boolean },
) {
  const { subject, section, question, questionId, label, current, blocked, jump } = props;
  // Its own answer only: a change elsewhere in the paper neither redraws nor asks this button.
  const answered = isAnswered(useAnswerAt(subject, section, question));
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
