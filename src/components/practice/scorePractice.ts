import type { ResponseEntry, ResponseList, ResultRecord } from '../../store/types';
import { PRACTICE_DURATION_SECS, PRACTICE_QUESTIONS } from './practiceExam';

/** Whole percent, halves rounded up: 1 of 3 is 33, 2 of 3 is 67. */
const percentOf = (score: number, total: number) => (total > 0 ? Math.floor((score * 100) / total + 0.5) : 0);

/**
 * Scores the tutorial from its nested responses against the tutorial's own key. An answer counts
 * only when it is the key character for character; responses to other questions are ignored.
 * The result has the shape of a real hand-in's, so one result screen reads both.
 */
export function scorePractice(responses: ResponseList | null | undefined): ResultRecord {
  const flat: ResponseEntry[] = (responses ?? []).flatMap((subject) => (subject ?? []).flatMap((s) => s ?? []));
  const answers = new Map(flat.map((r) => [r.id, r.answer]));
  let score = 0;
  let totalPoints = 0;
  for (const q of PRACTICE_QUESTIONS) {
    const points = q.points ?? 0;
    totalPoints += points;
    if (answers.get(q.id) === q.answer) score += points;
  }
  return {
    grades: [
      {
        id: 'practice-result',
        subject: { name: 'practice' },
        percentage: percentOf(score, totalPoints),
        totalPoints,
        totalQuestions: PRACTICE_QUESTIONS.length,
        attempts: flat.filter((r) => r.answer !== null && r.answer !== undefined).length,
      },
    ],
    timeTaken: PRACTICE_DURATION_SECS,
  };
}
