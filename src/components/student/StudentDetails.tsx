import { useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { useAppDispatch, useAppSelector, useAppStore } from '../../store/hooks';
import { selectStudent } from '../../store/selectors';
import { FullName } from '../helpers/FullName';
import { useGetClass } from '../helpers/useGetClass';
import Button from '../ui/Button';
import { ANSWERS_NOT_SAVED, signOut } from './signOut';
import type { SignOutApi } from './signOutApi';
import { studentFields } from './studentFields';
import { untilSignedIn } from './signIn/signInLapse';
import SignInAgainDialog from './signIn/SignInAgainDialog';
import type { LoginApi } from '../login/loginApi';
import '../styles/dashboard/StudentDetails.css';

interface StudentDetailsProps {
  /** The sign-out's server door; a stand-in only in tests. */
  signOutApi?: SignOutApi;
  /** Signing in again when the sign-in expires; a stand-in only in tests. */
  signInApi?: LoginApi;
}

/**
 * The student panel: who is signed in, and the application's only sign-out. It also carries the
 * prompt to sign in again, up whenever a request of the screen it is on met an expired sign-in.
 */
export function StudentDetails({ signOutApi, signInApi }: StudentDetailsProps = {}) {
  const student = useAppSelector(selectStudent);
  const dispatch = useAppDispatch();
  const store = useAppStore();
  const navigate = useNavigate();
  // Sending the unsent answers before signing out, then (when that failed) asking to confirm.
  const [leaving, setLeaving] = useState<'idle' | 'sending' | 'asking'>('idle');
  const leave = async (confirmed: boolean): Promise<void> => {
    setLeaving('sending');
    const outcome = await signOut({ navigate, dispatch, getState: store.getState, confirmed, api: signOutApi });
    if (outcome !== 'signInFirst') return setLeaving(outcome === 'unsent' ? 'asking' : 'idle');
    // The sign-in expired: once the student has signed in again the answers go and the sign-out
    // goes on; put off, they are told the answers are not saved, as for any failed save.
    setLeaving('idle');
    if (await untilSignedIn()) return leave(false);
    setLeaving('asking');
  };
  const className = useGetClass(student?.class?.class?.class);
  const fullName = FullName(student);

  return (
    <aside className="student-details">
      <div className="student-details-top">
        <Button className="student-details-logout" disabled={leaving === 'sending'} onClick={() => void leave(false)}>
          Logout
        </Button>
        {leaving === 'asking' ? (
          <div className="student-details-unsent" role="alertdialog" aria-labelledby="unsent-answers-text">
            <p id="unsent-answers-text">{ANSWERS_NOT_SAVED}</p>
            <Button onClick={() => setLeaving('idle')}>Stay signed in</Button>
            <Button onClick={() => void leave(true)}>Sign out anyway</Button>
          </div>
        ) : null}
        <div className="student-details-photo">
          {student?.image ? (
            // A picture that fails to load leaves the plain circle rather than a broken-image mark.
            <img
              src={student.image}
              alt="Student pic"
              onError={(event) => (event.currentTarget.style.visibility = 'hidden')}
            />
          ) : null}
        </div>
        <h3 className="student-details-name">{fullName}</h3>
      </div>
      <SignInAgainDialog api={signInApi} />
      <div className="student-details-info">
        <h4 className="student-details-heading">Personal Details</h4>
        {studentFields(student, className).map((field) => (
          <div className="student-details-row" key={field.label}>
            <span className="student-details-label">{field.label}</span>
            <span className="student-details-value">{field.value}</span>
          </div>
        ))}
      </div>
    </aside>
  );
}

export default StudentDetails;
