import { NameCase } from '../helpers/NameCase';
import RenderHTML from '../ui/RenderHTML';
import { timeText, type PaperTypeLine } from './examInfo';
import type { ExamInfo } from './types';
import '../styles/dashboard/ExamSummary.css';

export const SUMMARY_TEXTS = {
  fetching: 'Getting exam info',
  noQuestions: 'You have no questions for this exam. Contact your school administrator for more info.',
  noExam: "Your school doesn't have an active exam. Contact your school administrator for more info.",
  instructionsPending: 'Exam instructions will appear here.',
} as const;

interface Props {
  exam: ExamInfo | null;
  types: PaperTypeLine[];
  fetching: boolean;
  hasExam: boolean;
}

/** The exam's papers per type (left) and its instructions (right). */
export function ExamSummary({ exam, types, fetching, hasExam }: Props) {
  return (
    <section className="exam-summary">
      <div className="exam-summary-papers">
        {exam ? <h2 className="exam-summary-name">{NameCase(exam.name ?? '')}</h2> : null}
        {fetching ? <p className="exam-summary-note">{SUMMARY_TEXTS.fetching}</p> : null}
        {exam && types.length === 0 ? <p className="exam-summary-note">{SUMMARY_TEXTS.noQuestions}</p> : null}
        {!hasExam ? <p className="exam-summary-note">{SUMMARY_TEXTS.noExam}</p> : null}
        {types.map((type) => (
          <div className="exam-summary-type" key={type.id}>
            <div className="exam-summary-type-head">
              <h3>{NameCase(type.type)}</h3>
              <span className="exam-summary-time">{timeText(type.time)}</span>
            </div>
            <ul className="exam-summary-list">
              {type.papers.map((paper) => (
                <li className="exam-summary-paper" key={paper.id}>
                  <span>
                    {NameCase(paper.subject)} - {paper.paper ? NameCase(paper.paper) : ''}
                  </span>
                  <span className="exam-summary-count">
                    Total Questions: <b>{paper.questions}</b>
                  </span>
                </li>
              ))}
            </ul>
          </div>
        ))}
      </div>
      <div className="exam-summary-instructions">
        <h2>Instructions</h2>
        {fetching ? <p className="exam-summary-note">{SUMMARY_TEXTS.instructionsPending}</p> : null}
        {!hasExam ? <p className="exam-summary-note">{SUMMARY_TEXTS.noExam}</p> : null}
        {exam ? <RenderHTML text={exam.instructions ?? undefined} className="exam-summary-html" /> : null}
      </div>
    </section>
  );
}

export default ExamSummary;
