import type { ReactNode } from 'react';
import { Navigate } from 'react-router-dom';
import { useAppSelector } from '../store/hooks';
import { selectStudent } from '../store/selectors';
import { isSignedIn } from './guardChecks';

/** Shows its screen to a signed-in student; anyone else goes to the sign-in screen. */
export function PrivateRoute({ children }: { children: ReactNode }) {
  const student = useAppSelector(selectStudent);
  if (!isSignedIn(student)) return <Navigate to="/" replace />;
  return <>{children}</>;
}

export default PrivateRoute;
