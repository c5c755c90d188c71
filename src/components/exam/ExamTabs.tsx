import { useAppSelector } from '../../store/hooks';
import { selectQuestions } from '../../store/selectors';
import type { SubjectBlock, Target } from '../../store/types';
import { useExamScreen } from './ExamContext';
import type { ExamNavigation } from './hooks/useNavigation';
import { sectionLabel, subjectTabLabel } from './logic/labels';
import '../styles/exam/ExamTabs.css';

interface Tab {
  key: string | number;
  label: string;
  /** Where the tab leads: the first question of its subject or section. */
  destination: Target;
  current: boolean;
  pick: () => void;
}

interface Level {
  name: string;
  /** A row with no tab is still drawn (the subjects) or left out (the sections). */
  drawnEmpty: boolean;
  tabs: (questions: SubjectBlock[], target: Target, nav: ExamNavigation) => Tab[];
}

const LEVELS = {
  subjects: {
    name: 'Subjects',
    drawnEmpty: true,
    tabs: (questions, target, nav) =>
      questions.map((paper, i) => ({
        key: paper.id ?? i,
        label: subjectTabLabel(paper),
        destination: { subject: i, section: 0, question: 0 },
        current: i === target.subject,
        pick: () => nav.changeSubject(i),
      })),
  },
  sections: {
    name: 'Sections',
    drawnEmpty: false,
    tabs: (questions, target, nav) =>
      (questions[target.subject]?.sections ?? []).map((section, i) => ({
        key: section.id ?? i,
        label: sectionLabel(section, i),
        destination: { subject: target.subject, section: i, question: 0 },
        current: i === target.section,
        pick: () => nav.changeSection(i),
      })),
  },
} satisfies Record<string, Level>;

/**
 * One row of the paper's tabs: its subjects, or the current subject's sections. Under
 * no-going-back, tabs behind the student are disabled (never the current one).
 */
export function ExamTabs({ level }: { level: keyof typeof LEVELS }) {
  const { core, nav } = useExamScreen();
  const questions = useAppSelector(selectQuestions);
  const { name, drawnEmpty, tabs: tabsOf } = LEVELS[level];
  const tabs = tabsOf(questions, core.target, nav);
  if (tabs.length === 0 && !drawnEmpty) return null;
  return (
    <nav className={`exam-tabs exam-tabs-${level}`} aria-label={name}>
      {tabs.map((tab) => (
        <button
          key={tab.key}
          type="button"
          className={`exam-tab${tab.current ? ' exam-tab-current' : ''}`}
          aria-current={tab.current ? 'true' : undefined}
          disabled={nav.blocked(tab.destination) && !tab.current}
          onClick={tab.pick}
        >
          {tab.label}
        </button>
      ))}
    </nav>
  );
}
