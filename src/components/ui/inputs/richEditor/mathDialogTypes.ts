export type MathMode = 'inline' | 'block';

export type MathTabId = 'structures' | 'matrix' | 'logic' | 'sets' | 'relations' | 'greek' | 'science';

export const MATH_TAB_IDS: readonly MathTabId[] = [
  'structures',
  'matrix',
  'logic',
  'sets',
  'relations',
  'greek',
  'science',
];

export interface MathDialogProps {
  onInsert: (latex: string, mode: MathMode) => void;
  onInsertHtml?: (html: string) => void;
  onClose: () => void;
  selectionText?: string;
  defaultMode?: MathMode;
  defaultTab?: string;
  initialLatex?: string;
  editing?: boolean;
}
