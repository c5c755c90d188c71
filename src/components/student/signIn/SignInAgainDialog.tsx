import { useEffect, useRef } from 'react';
import { focusInto, makeOthersInert } from '../../portal/modalLayer';
import loginApi, { type LoginApi } from '../../login/loginApi';
import SignInAgainPrompt from './SignInAgainPrompt';
import { signInPutOff, signedInAgain, useSignInLapse } from './signInLapse';

interface SignInAgainDialogProps {
  /** The sign-in calls of the sign-in screen; a stand-in only in tests. */
  api?: LoginApi;
}

/**
 * The sign-in prompt of a screen away from the paper (the dashboard, the briefing), up while a
 * request of the screen was refused because the sign-in expired: modal, with the focus in it.
 */
export function SignInAgainDialog({ api = loginApi }: SignInAgainDialogProps) {
  const lapse = useSignInLapse();
  const layer = useRef<HTMLDivElement>(null);
  const asking = lapse === 'asking';
  useEffect(() => {
    const card = layer.current?.querySelector<HTMLElement>('.sign-in-again-card');
    if (!asking || !card) return undefined;
    const undo = makeOthersInert(layer.current!);
    focusInto(card);
    return undo;
  }, [asking]);
  if (!asking) return null;
  return (
    <div ref={layer}>
      <SignInAgainPrompt
        api={api}
        away
        onSignedIn={() => {
          // A live channel opened with the old sign-in connects again with the new one (fetched
          // here only when needed: these screens do without the channel's code otherwise).
          import('../../query/socket').then((channel) => channel.renewSocketSignIn()).catch(() => undefined);
          signedInAgain();
        }}
        onLater={signInPutOff}
      />
    </div>
  );
}

export default SignInAgainDialog;
