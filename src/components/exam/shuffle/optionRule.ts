import type { Question } from '../../../store/types';
import type { RandomSource } from './mulberry32';
import { shuffleList } from './shuffleList';

const POSITIONAL_WORD = '(?:all|none|both|neither)';
// "All of the above", "none of these", "both of them" …, with anything between on the same line.
const REFERS_LATER = new RegExp(
  `\\b${POSITIONAL_WORD}\\b[^\\r\\n]*\\b(?:above|of[^\\S\\r\\n]+these|of[^\\S\\r\\n]+them)\\b`,
  'i',
);
// An option that is nothing but "All", "None", "Both" or "Neither".
const ONLY_WORD = new RegExp(`^\\s*${POSITIONAL_WORD}\\s*$`, 'i');

/** The option as plain text: every tag, from "<" to the next ">", becomes a space. */
export function optionPlainText(option: unknown): string {
  return String(option ?? '').replace(/<[^>]*>/g, ' ');
}

/** True when an option only makes sense in its written place ("All of the above", "Neither"). */
export function refersToOtherOptions(option: unknown): boolean {
  const text = optionPlainText(option);
  return REFERS_LATER.test(text) || ONLY_WORD.test(text);
}

/** Whether a question's options may be reordered at all. */
export function canShuffleOptions(question: Pick<Question, 'options' | 'questionType'>): boolean {
  const options = Array.isArray(question.options) ? question.options : [];
  if (options.length < 3 || question.questionType === 'TRUE_FALSE') return false;
  return !options.some(refersToOtherOptions);
}

/** The question with its options shuffled by `rand`, or the question itself (no draw) when they must stay. */
export function shuffleQuestionOptions<Q extends Question>(question: Q, rand: RandomSource): Q {
  if (!canShuffleOptions(question)) return question;
  return { ...question, options: shuffleList(question.options, rand) };
}
