/** What the sign-in prompt says, on the exam screen and (the `away` texts) on the dashboard and the briefing. */
export const SIGN_IN_AGAIN_TITLE = 'Sign in again';
export const SIGN_IN_AGAIN_TEXT =
  'Your sign-in has expired. Your paper and your answers are kept on this computer, but they cannot reach the exam server until you sign in again.';
export const SIGN_IN_FAILED = 'Could not sign you in. Please try again.';
export const TOKEN_NOT_KEPT =
  'This computer could not keep your sign-in because its storage is full. Please tell the invigilator.';
/** Somebody else's account: the paper on screen is not theirs. */
export const notThisStudent = (name: string) =>
  `This paper belongs to ${name}. Only ${name} can sign in to carry on with it.`;
/** Away from the paper: nothing of the student's is lost meanwhile either. */
export const SIGN_IN_AGAIN_AWAY_TEXT =
  'Your sign-in has expired. Nothing you have done is lost, but this computer cannot reach the exam server for you until you sign in again.';
export const notThisStudentAway = (name: string) =>
  `This computer is signed in for ${name}. Only ${name} can sign in again here.`;
