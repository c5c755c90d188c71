import type { ResponseList, SubjectBlock } from '../../../store/types';
import { isAnswered } from './isAnswered';

/**
 * Compulsory questions left unanswered, plus, per section, how many electives are
 * still needed to reach the section's `electiveAnswerCount`.
 */
export function checkUnansweredQuestions(questions: SubjectBlock[], responses: ResponseList): number {
  let count = 0;
  questions.forEach((paper, s) =>
    (paper?.sections ?? []).forEach((section, c) => {
      let electivesAnswered = 0;
      (section?.questions ?? []).forEach((question, q) => {
        const answered = isAnswered(responses?.[s]?.[c]?.[q]?.answer);
        if (question?.compulsory === false) {
          if (answered) electivesAnswered += 1;
        } else if (!answered) {
          count += 1;
        }
      });
      const required = Number(section?.electiveAnswerCount) || 0;
      if (electivesAnswered < required) count += required - electivesAnswered;
    }),
  );
  return count;
}

export const unansweredWarning = (n: number) =>
  `You still have ${n} unanswered ${n === 1 ? 'question' : 'questions'}. Submit anyway?`;
