import type { Question } from '../../../store/types';

/** Question types answered by choosing an option; every other type is answered in writing. */
export const OBJECTIVE_TYPES: readonly string[] = ['MCQ', 'TRUE_FALSE'];

export function isObjective(question: Pick<Question, 'questionType'> | null | undefined): boolean {
  const type = question?.questionType;
  return typeof type === 'string' && OBJECTIVE_TYPES.includes(type);
}
