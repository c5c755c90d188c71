import { RenderHTML } from '../../ui/RenderHTML';
import type { PaperRow } from './briefingSettings';

/** The papers of the exam and the school's own instructions. */
export function BriefingPapers({ rows, instructions }: { rows: PaperRow[]; instructions?: string | null }) {
  return (
    <div className="briefing-column">
      <section className="briefing-section">
        <h2 className="briefing-section-title">Papers in this exam</h2>
        <ul className="briefing-papers">
          {rows.map((row) => (
            <li key={row.id} className="briefing-paper">
              <div>
                <div className="briefing-paper-name">{row.title}</div>
                <div className="briefing-paper-sections">{row.sectionsText}</div>
              </div>
              <div className="briefing-paper-count">{row.questionCount} Q</div>
            </li>
          ))}
        </ul>
      </section>
      {instructions ? (
        <section className="briefing-section">
          <h2 className="briefing-section-title">Instructions from your school</h2>
          <RenderHTML text={instructions} className="briefing-instructions" />
        </section>
      ) : null}
    </div>
  );
}

export default BriefingPapers;
