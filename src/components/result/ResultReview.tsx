import { useMemo, useState } from 'react';
import { ReviewCard } from './ReviewCard';
import { filterReview, groupReview, reviewTabs, type ReviewFilter, type ReviewItem } from './reviewLogic';
import '../styles/result/ResultReview.css';

/** Question-by-question review with filter tabs, grouped by paper and section. */
export function ResultReview({ items }: { items: ReviewItem[] }) {
  const [filter, setFilter] = useState<ReviewFilter>('all');
  const tabs = useMemo(() => reviewTabs(items), [items]);
  const groups = useMemo(() => groupReview(filterReview(items, filter)), [items, filter]);

  return (
    <section className="result-review" aria-labelledby="result-review-heading">
      <h2 id="result-review-heading" className="result-review-heading">
        Review your answers
      </h2>
      <div className="result-review-tabs" role="tablist">
        {tabs.map((tab) => (
          <button
            key={tab.filter}
            type="button"
            role="tab"
            aria-selected={filter === tab.filter}
            className={`result-review-tab${filter === tab.filter ? ' result-review-tab-active' : ''}`}
            onClick={() => setFilter(tab.filter)}
          >
            {tab.label}
            <span className="result-review-tab-count">{tab.count}</span>
          </button>
        ))}
      </div>
      {groups.length === 0 ? (
        <p className="result-review-empty">No questions here.</p>
      ) : (
        groups.map((paper, p) => (
          <div key={p} className="result-review-paper">
            {paper.title ? <h3 className="result-review-paper-title">{paper.title}</h3> : null}
            {paper.sections.map((section, s) => (
              <div key={s} className="result-review-section">
                {section.title ? <h4 className="result-review-section-title">{section.title}</h4> : null}
                {section.items.map((item, i) => (
                  <ReviewCard key={item.id ?? i} item={item} />
                ))}
              </div>
            ))}
          </div>
        ))
      )}
    </section>
  );
}

export default ResultReview;
