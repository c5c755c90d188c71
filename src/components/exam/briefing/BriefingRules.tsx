/** The restrictions this exam enforces; nothing when none applies. */
export function BriefingRules({ rules }: { rules: string[] }) {
  return (
    <div className="briefing-column">
      {rules.length > 0 ? (
        <section className="briefing-section">
          <h2 className="briefing-section-title">Rules &amp; restrictions</h2>
          <ul className="briefing-rules">
            {rules.map((rule) => (
              <li key={rule} className="briefing-rule">
                <span className="briefing-rule-mark" aria-hidden="true">
                  ⚠
                </span>
                <span>{rule}</span>
              </li>
            ))}
          </ul>
        </section>
      ) : null}
    </div>
  );
}

export default BriefingRules;
