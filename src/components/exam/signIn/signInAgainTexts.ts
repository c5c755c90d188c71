/** What the sign-in prompt on the exam screen says. */
export const SIGN_IN_AGAIN_TITLE = 'Sign in again';
export const SIGN_IN_AGAIN_TEXT =
  'Your sign-in has expired. Your paper and your answers are kept on this computer, but they cannot reach the exam server until you sign in again.';
export const SIGN_IN_FAILED = 'Could not sign you in. Please try again.';
export const TOKEN_NOT_KEPT =
  'This computer could not keep your sign-in because its storage is full. Please tell the invigilator.';
/** Somebody else's account: the paper on screen is not theirs. */
export const notThisStudent = (name: string) =>
  `This paper belongs to ${name}. Only ${name} can sign in to carry on with it.`;
