import { useAppSelector } from '../../store/hooks';
import { selectQuestions } from '../../store/selectors';
import { useExamScreen } from './ExamContext';
import { sectionLabel, subjectTabLabel } from './logic/labels';
import '../styles/exam/ExamTabs.css';

/** Subject tabs; under no-going-back, earlier subjects are disabled (never the current one). */
export function SubjectTabs() {
  const { core, nav } = useExamScreen();
  const questions = useAppSelector(selectQuestions);
  const { target } = core;
  return (
    <nav className="exam-tabs exam-tabs-subjects" aria-label="Subjects">
      {questions.map((paper, i) => {
        const current = i === target.subject;
        const blocked = nav.blocked({ subject: i, section: 0, question: 0 });
        return (
          <button
            key={paper.id ?? i}
            type="button"
            className={`exam-tab${current ? ' exam-tab-current' : ''}`}
            aria-current={current ? 'true' : undefined}
            disabled={blocked && !current}
            onClick={() => nav.changeSubject(i)}
          >
            {subjectTabLabel(paper)}
          </button>
        );
      })}
    </nav>
  );
}

export function SectionTabs() {
  const { core, nav } = useExamScreen();
  const questions = useAppSelector(selectQuestions);
  const { target } = core;
  const sections = questions[target.subject]?.sections ?? [];
  if (sections.length === 0) return null;
  return (
    <nav className="exam-tabs exam-tabs-sections" aria-label="Sections">
      {sections.map((section, i) => {
        const current = i === target.section;
        const blocked = nav.blocked({ subject: target.subject, section: i, question: 0 });
        return (
          <button
            key={section.id ?? i}
            type="button"
            className={`exam-tab${current ? ' exam-tab-current' : ''}`}
            aria-current={current ? 'true' : undefined}
            disabled={blocked && !current}
            onClick={() => nav.changeSection(i)}
          >
            {sectionLabel(section, i)}
          </button>
        );
      })}
    </nav>
  );
}
