import { memo, useEffect, useRef } from 'react';
import { Link } from 'react-router-dom';
import { ChevronRight, Clock } from 'lucide-react';
import { handedInText, heldText, paperTitle, percentText } from './historyText';
import type { ResultSummary } from './historyTypes';

/** The right-hand mark of a row: the percentage, or a pill saying whether results are out. */
function ReleaseMark({ row }: { row: ResultSummary }) {
  if (row.released !== true) {
    return (
      <span className="my-results-pill my-results-pill-held">
        <Clock aria-hidden="true" size={14} />
        Not out yet
      </span>
    );
  }
  if (typeof row.percentage === 'number') {
    return <span className="my-results-percentage">{percentText(row.percentage)}</span>;
  }
  return <span className="my-results-pill my-results-pill-released">Released</span>;
}

interface ResultRowProps {
  row: ResultSummary;
  /** Take the keyboard focus once drawn (the paper the student just came back from). */
  focused?: boolean;
}

/** One handed-in paper, a link to its results. */
export const ResultRow = memo(function ResultRow({ row, focused = false }: ResultRowProps) {
  const link = useRef<HTMLAnchorElement>(null);
  useEffect(() => {
    if (focused) link.current?.focus();
  }, [focused]);

  const line = handedInText(row.submittedAt);
  return (
    <li className="my-results-item">
      <Link ref={link} to={`/my-results/${encodeURIComponent(row.sessionId)}`} className="my-results-row">
        <span className="my-results-row-text">
          <span className="my-results-row-title">{paperTitle(row.examName, row.paperName)}</span>
          <span className="my-results-row-when">
            {row.released === true ? line : `${line} · ${heldText(row.releasesOn)}`}
          </span>
        </span>
        <ReleaseMark row={row} />
        <ChevronRight aria-hidden="true" size={20} className="my-results-chevron" />
      </Link>
    </li>
  );
});

export default ResultRow;
