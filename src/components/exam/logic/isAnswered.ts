const LATEX_ATTRIBUTE = /data-latex\s*=\s*"([^"]*)"/gi;
const TAG = /<[^>]*>/g;
const NBSP = /&nbsp;|&#160;/gi;

/**
 * The answered rule: a formula with non-blank LaTeX counts; otherwise some text must be
 * left once tags and non-breaking spaces are taken out.
 */
export function isAnswered(answer: string | null | undefined): boolean {
  if (typeof answer !== 'string' || answer === '') return false;
  for (const match of answer.matchAll(LATEX_ATTRIBUTE)) {
    if (match[1].trim() !== '') return true;
  }
  return answer.replace(TAG, ' ').replace(NBSP, ' ').trim() !== '';
}

export default isAnswered;
