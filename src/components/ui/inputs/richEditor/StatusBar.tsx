import type { TextCounts } from './countText';

interface StatusBarProps {
  counts: TextCounts;
  max?: number;
}

/** Word and character counts, a tip, and with a limit the characters left. */
export function StatusBar({ counts, max }: StatusBarProps) {
  const hasLimit = typeof max === 'number';
  const words = `${counts.words} ${counts.words === 1 ? 'word' : 'words'}`;
  const chars = `${counts.char}${hasLimit ? ` / ${max}` : ''}${counts.char === 1 ? ' char' : ' chars'}`;
  const nearLimit = hasLimit && counts.char > max * 0.9;
  const atLimit = hasLimit && counts.char >= max;
  return (
    <div className="rich-editor-status">
      <span className="rich-editor-counts">
        {words}
        {'\u00a0·\u00a0'}
        <span className={nearLimit ? 'rich-editor-warn' : undefined}>{chars}</span>
      </span>
      <span className="rich-editor-tip">Tip: click a formula to change it</span>
      {hasLimit ? (
        <span
          className={`rich-editor-remaining${atLimit ? ' rich-editor-warn' : ''}`}
        >{`${max - counts.char} remaining`}</span>
      ) : (
        <span />
      )}
    </div>
  );
}

export default StatusBar;
