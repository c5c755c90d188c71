/** Why the server refuses a save although the session is valid (the `reason` of its refusal). */
export const SAVE_REFUSED = Object.freeze({
  paused: 'SESSION_PAUSED',
  timeUp: 'TIME_UP',
  /** The save named questions the paper no longer has; every other answer was saved. */
  unknownQuestions: 'UNKNOWN_QUESTIONS',
  /** The paper was handed in before the save arrived. */
  handedIn: 'HANDED_IN',
  /**
   * Answers changed here were changed on another computer too since this one last learnt them;
   * the server kept those and saved every other answer (see answeredElsewhere.ts).
   */
  changedElsewhere: 'CHANGED_ELSEWHERE',
});

/** Which answers were refused as late, by their numbers in the paper. */
export const lateAnswersNotice = (numbers: number[]) =>
  `${numbers.length === 1 ? 'The answer to question' : 'The answers to questions'} ${numbers.join(', ')} reached the exam server too late and ${numbers.length === 1 ? 'was' : 'were'} not counted. The invigilator can see ${numbers.length === 1 ? 'it' : 'them'}.`;
export const UNKNOWN_QUESTION_NOT_SAVED =
  'One answer is for a question that is no longer in this paper, so it was not saved. Your other answers are saved. Please tell the invigilator.';
export const SESSION_INVALID = 'Your exam session is no longer valid. Please reload or contact an invigilator.';
