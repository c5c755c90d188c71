// @vitest-environment node
import { buildPracticeQuestions, buildPracticeResponses, PRACTICE_QUESTIONS } from './practiceExam';
import { scorePractice } from './scorePractice';
import type { ResponseList } from '../../store/types';

const [q1, q2, q3] = PRACTICE_QUESTIONS;

/** The tutorial's responses with the given answers, in question order. */
function answered(...answers: Array<string | null>): ResponseList {
  const responses = buildPracticeResponses(buildPracticeQuestions());
  responses[0][0].forEach((r, i) => (r.answer = answers[i] ?? null));
  return responses;
}

describe('scorePractice', () => {
  it.each([
    ['none right', answered(q1.options[0], q2.options[2], null), 0, 2],
    ['one right', answered(q1.answer, null, null), 33, 1],
    ['two right, one wrong', answered(q1.answer, q2.answer, q3.options[0]), 67, 3],
    ['all right', answered(q1.answer, q2.answer, q3.answer), 100, 3],
    ['nothing answered', answered(), 0, 0],
    ['a cleared answer counts as an attempt', answered('', null, null), 0, 1],
  ])('%s: %i%% with %i attempts', (_what, responses, percentage, attempts) => {
    expect(scorePractice(responses)).toEqual({
      grades: [
        {
          id: 'practice-result',
          subject: { name: 'practice' },
          percentage,
          totalPoints: 3,
          totalQuestions: 3,
          attempts,
        },
      ],
      timeTaken: 900,
    });
  });

  it.each([
    ['letter case', q1.answer.toLowerCase()],
    ['a trailing space', `${q1.answer} `],
    ['a leading space', ` ${q1.answer}`],
    ['markup around it', `<p>${q1.answer}</p>`],
  ])('an answer that differs from the key by %s scores nothing', (_what, answer) => {
    expect(scorePractice(answered(answer, q2.answer, null)).grades?.[0].percentage).toBe(33);
  });

  it("ignores questions that are not the tutorial's, lets a later record of a question win, and reads no list as empty", () => {
    const foreign: ResponseList = [
      [[{ subjectId: 'x', sectionId: 'y', id: 'elsewhere', answer: q1.answer }]],
      ...answered(q1.answer, q2.answer, q3.answer),
      [[{ subjectId: 'x', sectionId: 'y', id: q3.id, answer: 'changed my mind' }]],
    ];
    expect(scorePractice(foreign).grades?.[0]).toMatchObject({ percentage: 67, attempts: 5 });
    expect(scorePractice(null).grades?.[0]).toMatchObject({ percentage: 0, attempts: 0 });
  });
});
