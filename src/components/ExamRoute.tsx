import type { ReactNode } from 'react';
import { Navigate } from 'react-router-dom';
import { useAppSelector } from '../store/hooks';
import { selectExam, selectStudent } from '../store/selectors';
import { hasLoadedExam, isSignedIn } from './guardChecks';

/** The briefing and the exam screen: signed in, and an exam chosen on the dashboard. */
export function ExamRoute({ children }: { children: ReactNode }) {
  const student = useAppSelector(selectStudent);
  const exam = useAppSelector(selectExam);
  if (!isSignedIn(student)) return <Navigate to="/" replace />;
  if (!hasLoadedExam(exam)) return <Navigate to="/dashboard" replace />;
  return <>{children}</>;
}

export default ExamRoute;
