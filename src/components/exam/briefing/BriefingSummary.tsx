import type { ExamRecord } from '../../../store/types';
import { durationText } from './durationText';

interface Props {
  exam: ExamRecord;
  totalQuestions: number;
  subjects: number;
}

function Item({ label, value, divider }: { label: string; value: string | number; divider: boolean }) {
  return (
    <>
      {divider ? <span className="briefing-summary-divider" aria-hidden="true" /> : null}
      <div className="briefing-summary-item">
        <span className="briefing-summary-label">{label}</span>
        <span className="briefing-summary-value">{value}</span>
      </div>
    </>
  );
}

/** Duration, question and subject counts, component and term, side by side. */
export function BriefingSummary({ exam, totalQuestions, subjects }: Props) {
  const hasDuration = typeof exam.time === 'number' && exam.time > 0;
  const cass = exam.cass?.name;
  const term = exam.term?.name;
  return (
    <section className="briefing-summary" aria-label="Exam summary">
      {hasDuration ? <Item label="Duration" value={durationText(exam.time as number)} divider={false} /> : null}
      <Item label="Questions" value={totalQuestions} divider />
      <Item label="Subjects" value={subjects} divider />
      {cass ? <Item label="Component" value={cass} divider /> : null}
      {term ? <Item label="Term" value={term} divider /> : null}
    </section>
  );
}

export default BriefingSummary;
