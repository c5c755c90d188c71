/** What the student reads while and after handing in. */
export const SUBMISSION_REFUSED = 'Your submission could not be processed.';
export const PRACTICE_SCORE_FAILED = 'Could not score your practice exam.';
export const SUBMITTING = 'Submitting your response…';
export const SUBMITTED = 'Submission successful — your grade is ready';
/** Handed in, but this computer's storage is full: the result is on the server only. */
export const HANDED_IN_NOT_STORED =
  'Your paper has been handed in. Its result could not be kept on this computer because its storage is full; you can see it under My results.';
export const TIME_LEFT_WARNING = 'You still have time left. Would you like to revise before submitting?';
/** Above this many stored seconds the Submit button asks whether to revise first. */
export const TIME_WARNING_ABOVE_SECS = 600;
