import { useAppSelector } from '../../store/hooks';
import { selectQuestions, selectResponses } from '../../store/selectors';
import { useExamScreen } from './ExamContext';
import QuestionView from './QuestionView';
import SectionFurniture from './SectionFurniture';
import { questionElementId } from './logic/navigation';
import '../styles/exam/QuestionArea.css';

/** The scrolling middle: section furniture, then one question or the whole section. */
export function QuestionArea() {
  const { core } = useExamScreen();
  const questions = useAppSelector(selectQuestions);
  const responses = useAppSelector(selectResponses);
  const { target, settings } = core;
  const paperSections = questions[target.subject]?.sections ?? [];
  const sectionHere = paperSections[target.section];
  const list = sectionHere?.questions ?? [];
  const current = list[target.question];
  // The furniture belongs to the section that holds the current question.
  const furnitureSection = current ? (paperSections.find((s) => s.id === current.section) ?? sectionHere) : undefined;
  const answers = responses[target.subject]?.[target.section] ?? [];

  return (
    <section className="question-area" aria-label="Question">
      <SectionFurniture section={furnitureSection} />
      {sectionHere && list.length === 0 ? <p className="question-area-empty">This section has no questions.</p> : null}
      {settings.oneAtATime ? (
        <QuestionView question={current} position={target} response={answers[target.question]} />
      ) : (
        <ol className="question-area-list">
          {list.map((question, q) => (
            <li
              key={question.id ?? q}
              id={questionElementId(question.id)}
              className={`question-area-item${q === target.question ? ' question-area-item-current' : ''}`}
            >
              <QuestionView
                question={question}
                position={{ subject: target.subject, section: target.section, question: q }}
                response={answers[q]}
              />
            </li>
          ))}
        </ol>
      )}
    </section>
  );
}

export default QuestionArea;
