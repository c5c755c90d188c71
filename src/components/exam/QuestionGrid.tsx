import { useAppSelector } from '../../store/hooks';
import { selectQuestions, selectResponses } from '../../store/selectors';
import { useExamScreen } from './ExamContext';
import { isAnswered } from './logic/isAnswered';
import { gridHeading, sectionLabel } from './logic/labels';
import '../styles/exam/QuestionGrid.css';

/** Every question of the paper as a numbered button: current, answered and blocked marks. */
export function QuestionGrid() {
  const { core, nav } = useExamScreen();
  const questions = useAppSelector(selectQuestions);
  const responses = useAppSelector(selectResponses);
  const { target } = core;
  return (
    <nav className="question-grid" aria-label="Questions">
      {questions.map((paper, s) => (
        <div key={paper.id ?? s} className="question-grid-paper">
          <h3 className="question-grid-heading">{gridHeading(paper)}</h3>
          {(paper.sections ?? []).map((section, c) => (
            <div key={section.id ?? c} className="question-grid-section">
              <h4 className="question-grid-section-heading">{sectionLabel(section, c)}</h4>
              <div className="question-grid-buttons">
                {(section.questions ?? []).map((question, q) => {
                  const position = { subject: s, section: c, question: q };
                  const current = s === target.subject && c === target.section && q === target.question;
                  const answered = isAnswered(responses[s]?.[c]?.[q]?.answer);
                  const classes = ['question-grid-button'];
                  if (current) classes.push('question-grid-button-current');
                  if (answered) classes.push('question-grid-button-answered');
                  return (
                    <button
                      key={question.id ?? q}
                      type="button"
                      className={classes.join(' ')}
                      aria-current={current ? 'true' : undefined}
                      aria-label={`${sectionLabel(section, c)} question ${q + 1}${answered ? ', answered' : ''}`}
                      disabled={nav.blocked(position)}
                      onClick={() => nav.jumpToQuestion(position, question.id)}
                    >
                      {q + 1}
                    </button>
                  );
                })}
              </div>
            </div>
          ))}
        </div>
      ))}
    </nav>
  );
}

export default QuestionGrid;
