import { useEffect, useMemo, useRef, useState } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import { ChartColumn, Settings } from 'lucide-react';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import { selectStudent } from '../../store/selectors';
import { resetNotification, setNotification } from '../../store/NotificationStore';
import { setExam } from '../../store/ExamStore';
import { newNotification } from '../helpers/newNotification';
import { NameCase } from '../helpers/NameCase';
import Portal from '../portal/Portal';
import DateComponent from '../ui/DateComponent';
import StudentDetails from '../student/StudentDetails';
import { useLeftAnswers } from '../student/useLeftAnswers';
import { watchSignInAway } from '../student/signIn/signInLapse';
import type { LoginApi } from '../login/loginApi';
import WelcomeBanner from './WelcomeBanner';
import ExamSummary from './ExamSummary';
import ExamActionRow from './ExamActionRow';
import { useExamInfo } from './useExamInfo';
import { useBackNavigationLock } from '../hooks/useBackNavigationLock';
import dashboardApi, { type DashboardApi } from './dashboardApi';
import { attemptState } from './attempts';
import { ineligibleReason } from './eligibility';
import { loadExamBriefing } from '../loadExamBriefing';
import { buildExamRecord, findType, paperTypes, questionIdsForType, startRefusal } from './examInfo';
import type { ExistingSession } from './types';
import '../styles/dashboard/Dashboard.css';

interface DashboardProps {
  /** The server calls; a stand-in only in tests. */
  api?: DashboardApi;
  /** Signing in again when the sign-in expires; a stand-in only in tests. */
  signInApi?: LoginApi;
}

/** Where a signed-in student picks a paper type and hands a small exam record to the briefing. */
export function Dashboard({ api: serverApi = dashboardApi, signInApi }: DashboardProps) {
  // A request refused because the sign-in expired asks the student to sign in again.
  const api = useMemo(() => watchSignInAway(serverApi), [serverApi]);
  useBackNavigationLock();
  // The briefing's screen is fetched while the student reads this one, so Start Test goes
  // straight to starting the session.
  useEffect(() => {
    loadExamBriefing().catch(() => undefined);
  }, []);
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const student = useAppSelector(selectStudent);
  const { exam, fetching, hasExam } = useExamInfo(student, api);
  // Answers left unsent on this computer for a paper handed in since go out first.
  useLeftAnswers();

  const [type, setType] = useState<string | null>(null);
  const [existingSession, setExistingSession] = useState<ExistingSession | null>(null);
  const [checking, setChecking] = useState(false);

  // Only the reply to the latest choice counts, and none after the screen is left.
  const checkSeq = useRef(0);
  useEffect(
    () => () => {
      checkSeq.current += 1;
    },
    [],
  );

  const types = useMemo(() => paperTypes(exam), [exam]);
  const questions = useMemo(() => questionIdsForType(exam, type, student), [exam, type, student]);
  const attempts = useMemo(() => attemptState(exam, existingSession), [exam, existingSession]);
  const reason = useMemo(() => ineligibleReason(exam, student), [exam, student]);

  const chooseType = (typeId: string | null) => {
    const seq = ++checkSeq.current;
    setType(typeId);
    setExistingSession(null);
    setChecking(false);
    if (!typeId || !student?.id) return;
    setChecking(true);
    api
      .fetchExistingSession(typeId, student.id)
      .then(
        (session) => seq === checkSeq.current && setExistingSession(session),
        () => seq === checkSeq.current && setExistingSession(null),
      )
      .finally(() => seq === checkSeq.current && setChecking(false));
  };

  const start = () => {
    const refusal = startRefusal(exam, type, attempts.exhausted, attempts.max, questions);
    const chosen = findType(exam, type);
    if (refusal || !exam || !chosen) {
      dispatch(setNotification(newNotification('error', refusal ?? 'Select an exam to start')));
      return;
    }
    dispatch(resetNotification());
    dispatch(setExam(buildExamRecord(exam, chosen, questions)));
    navigate('/briefing');
  };

  return (
    <div className="dashboard">
      <Portal />
      <main className="dashboard-main">
        <header className="dashboard-head">
          <h1 className="dashboard-welcome">Welcome back, {NameCase(student?.lastName ?? '')}</h1>
          <nav className="dashboard-links">
            <Link to="/my-results" className="dashboard-pill dashboard-pill-filled">
              <ChartColumn aria-hidden="true" size={18} />
              My results
            </Link>
            <Link to="/settings" className="dashboard-pill dashboard-pill-outline">
              <Settings aria-hidden="true" size={18} />
              Settings
            </Link>
            <DateComponent className="dashboard-date" />
          </nav>
        </header>
        <WelcomeBanner />
        <ExamSummary exam={exam} types={types} fetching={fetching} hasExam={hasExam} />
        <ExamActionRow
          types={types}
          type={type}
          onChoose={chooseType}
          checking={checking}
          hasSession={existingSession !== null}
          attempts={attempts}
          reason={exam ? reason : null}
          onStart={start}
        />
      </main>
      {/* With the prompt to sign in again when a request meets an expired sign-in. */}
      <StudentDetails signInApi={signInApi} />
    </div>
  );
}

export default Dashboard;
