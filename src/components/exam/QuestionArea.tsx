import { memo } from 'react';
import { useAppSelector } from '../../store/hooks';
import { selectQuestions } from '../../store/selectors';
import type { Question } from '../../store/types';
import { useExamScreen } from './ExamContext';
import QuestionView from './QuestionView';
import SectionFurniture from './SectionFurniture';
import { questionElementId } from './logic/navigation';
import '../styles/exam/QuestionArea.css';

/** The scrolling middle: section furniture, then one question or the whole section. */
export function QuestionArea() {
  const { core } = useExamScreen();
  const questions = useAppSelector(selectQuestions);
  const { target, settings } = core;
  const paperSections = questions[target.subject]?.sections ?? [];
  const sectionHere = paperSections[target.section];
  const list = sectionHere?.questions ?? NO_QUESTIONS;
  const current = list[target.question];
  // The furniture belongs to the section that holds the current question.
  const furnitureSection = current ? (paperSections.find((s) => s.id === current.section) ?? sectionHere) : undefined;

  return (
    <section className="question-area" aria-label="Question">
      <SectionFurniture section={furnitureSection} />
      {sectionHere && list.length === 0 ? <p className="question-area-empty">This section has no questions.</p> : null}
      {settings.oneAtATime ? (
        <QuestionView question={current} position={target} />
      ) : (
        <ol className="question-area-list">
          <SectionList subject={target.subject} section={target.section} list={list} current={target.question} />
        </ol>
      )}
    </section>
  );
}

const NO_QUESTIONS: Question[] = [];

/**
 * Questions drawn (and redrawn) together in whole-section mode: a move within a long section
 * redraws the runs holding the old and the new current question, not the whole section.
 */
const QUESTIONS_A_RUN = 25;

interface SectionPlace {
  subject: number;
  section: number;
  list: Question[];
}

const SectionList = memo(function SectionList(props: SectionPlace & { current: number }) {
  const { current, ...place } = props;
  const runs = [];
  for (let start = 0; start < place.list.length; start += QUESTIONS_A_RUN) {
    const end = Math.min(place.list.length, start + QUESTIONS_A_RUN);
    runs.push(
      <SectionRun
        key={start}
        {...place}
        start={start}
        end={end}
        current={current >= start && current < end ? current : -1}
      />,
    );
  }
  return <>{runs}</>;
});

/** Questions `start` to `end` (not included) of the section on screen. */
const SectionRun = memo(function SectionRun(props: SectionPlace & { start: number; end: number; current: number }) {
  const { subject, section, list, start, end, current } = props;
  const items = [];
  for (let q = start; q < end; q += 1) {
    const question = list[q];
    items.push(
      <li
        key={question.id ?? q}
        id={questionElementId(question.id)}
        className={`question-area-item${q === current ? ' question-area-item-current' : ''}`}
      >
        <QuestionView question={question} position={{ subject, section, question: q }} />
      </li>,
    );
  }
  return <>{items}</>;
});

export default QuestionArea;
