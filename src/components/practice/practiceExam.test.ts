// @vitest-environment node
import { hiddenPageViolation, readSecuritySettings } from '../exam/proctoring/securitySettings';
import {
  buildPracticeExamMeta,
  buildPracticeQuestions,
  buildPracticeResponses,
  PRACTICE_QUESTIONS,
} from './practiceExam';

describe('the interface tutorial', () => {
  it('offers each key among its options, in a paper the exam screen can answer', () => {
    for (const q of PRACTICE_QUESTIONS) expect(q.options).toContain(q.answer);
    const questions = buildPracticeQuestions();
    expect(buildPracticeResponses(questions)).toEqual([
      [
        PRACTICE_QUESTIONS.map((q) => ({
          subjectId: 'practice-subject',
          sectionId: 'practice-section',
          id: q.id,
          answer: null,
        })),
      ],
    ]);
    expect(questions[0].sections[0].questions.every((q) => q.section === 'practice-section')).toBe(true);
  });

  it('is practice with no session: violations are shown, nothing is sent, fullscreen is off', () => {
    const exam = buildPracticeExamMeta();
    expect(exam).toMatchObject({ name: 'Practice Exam', practiceMode: true, sessionId: null, examTypeId: null });
    expect(exam.time).toBe(exam.initialTime);
    expect(exam.time).toBeGreaterThan(600); // above the countdown's "running out" mark
    const security = readSecuritySettings(exam);
    expect(security).toEqual({
      preventTabSwitch: true,
      trackFocusLoss: true,
      preventCopyPaste: true,
      fullscreenMode: false,
    });
    expect(hiddenPageViolation(security)).toBe('tab_switch');
  });

  it('builds empty responses for any paper, empty sections included', () => {
    const paper = [
      {
        id: 'p',
        subject: { id: 's', name: 'maths' },
        sections: [
          { id: 'a', questions: [] },
          { id: 'b', questions: [{ id: 'q', question: '', options: [], questionType: 'MCQ' }] },
        ],
      },
    ];
    expect(buildPracticeResponses(paper)).toEqual([[[], [{ subjectId: 'p', sectionId: 'b', id: 'q', answer: null }]]]);
  });
});
