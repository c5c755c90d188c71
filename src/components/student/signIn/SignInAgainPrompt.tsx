import { useEffect, useRef, useState, type FormEvent } from 'react';
import { useAppSelector } from '../../../store/hooks';
import { selectStudent } from '../../../store/selectors';
import { storeToken } from '../../../store/token';
import { FullName } from '../../helpers/FullName';
import { CoverLiveRegion } from '../../portal/CoverLiveRegion';
import type { LoginApi } from '../../login/loginApi';
import { serverMessage } from '../../exam/logic/serverMessage';
import {
  SIGN_IN_AGAIN_AWAY_TEXT,
  SIGN_IN_AGAIN_TEXT,
  SIGN_IN_AGAIN_TITLE,
  SIGN_IN_FAILED,
  TOKEN_NOT_KEPT,
  notThisStudent,
  notThisStudentAway,
} from './signInAgainTexts';
import '../../styles/exam/ExamCover.css';
import '../../styles/portal/SignInAgainPrompt.css';

interface SignInAgainPromptProps {
  /** The sign-in calls of the sign-in screen. */
  api: LoginApi;
  onSignedIn: () => void;
  onLater: () => void;
  /** Shown away from the paper (the dashboard, the briefing): says so in its words. */
  away?: boolean;
}

/**
 * Asks the student whose sign-in expired to sign in again, over the paper (or the screen). Only
 * the student signed in here can: a student signs in with their own ID (shown, not asked) and
 * password, a candidate with their exam code and the names they gave. The new token replaces the
 * old one; nothing else of the paper, or of what is kept on this computer, changes.
 */
export function SignInAgainPrompt({ api, onSignedIn, onLater, away = false }: SignInAgainPromptProps) {
  const student = useAppSelector(selectStudent);
  const byCode = student?.isExternalCandidate === true;
  const [secret, setSecret] = useState('');
  const [sending, setSending] = useState(false);
  const [error, setError] = useState('');
  // A reply after the prompt went away changes nothing.
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);
  const name = FullName(student);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const value = secret.trim();
    if (sending || !value || !student?.id) return;
    setSending(true);
    setError('');
    const request = byCode
      ? api.redeemExamCode({
          code: value,
          firstName: student.firstName ?? '',
          lastName: student.lastName ?? '',
          isResuming: true,
        })
      : api.studentLogin(student.studentId ?? '', value);
    request.then(
      (reply) => {
        if (!live.current) return;
        setSending(false);
        if (String(reply.student?.id ?? '') !== String(student.id)) {
          setError(away ? notThisStudentAway(name) : notThisStudent(name));
          return;
        }
        try {
          storeToken(reply.token);
        } catch (refused) {
          console.error('Could not store the sign-in:', refused);
          setError(TOKEN_NOT_KEPT);
          return;
        }
        onSignedIn();
      },
      (failure: unknown) => {
        if (!live.current) return;
        setSending(false);
        setError(serverMessage(failure) || SIGN_IN_FAILED);
      },
    );
  };

  return (
    <div className="exam-cover sign-in-again">
      <form
        className="exam-cover-card sign-in-again-card"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby="sign-in-again-title"
        aria-describedby="sign-in-again-text"
        onSubmit={submit}
      >
        <h2 id="sign-in-again-title">{SIGN_IN_AGAIN_TITLE}</h2>
        <p id="sign-in-again-text">{away ? SIGN_IN_AGAIN_AWAY_TEXT : SIGN_IN_AGAIN_TEXT}</p>
        <p className="sign-in-again-who">{byCode ? name : `${name} · Student ID ${student?.studentId ?? ''}`}</p>
        <label className="sign-in-again-field">
          {byCode ? 'Exam Code' : 'Password'}
          <input
            type={byCode ? 'text' : 'password'}
            autoComplete={byCode ? 'off' : 'current-password'}
            value={secret}
            onChange={(event) => setSecret(event.target.value)}
          />
        </label>
        {error ? (
          <p className="sign-in-again-error" role="alert">
            {error}
          </p>
        ) : null}
        <div className="sign-in-again-buttons">
          <button type="button" className="sign-in-again-later" onClick={onLater}>
            Not now
          </button>
          <button type="submit" className="sign-in-again-submit" disabled={sending || !secret.trim()}>
            {sending ? 'Signing in…' : 'Sign in'}
          </button>
        </div>
        <CoverLiveRegion />
      </form>
    </div>
  );
}

export default SignInAgainPrompt;
