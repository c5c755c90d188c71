import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { afterNextPaint } from '../../../helpers/afterNextPaint';
import { loadExamScreen } from '../../loadExamScreen';
import { Portal } from '../../portal/Portal';
import { StudentDetails } from '../../student/StudentDetails';
import { useLeftAnswers } from '../../student/useLeftAnswers';
import { useAppSelector } from '../../../store/hooks';
import { selectExam, selectQuestions, selectStudent } from '../../../store/selectors';
import { BriefingCountdown } from './BriefingCountdown';
import { BriefingHeader } from './BriefingHeader';
import { BriefingPapers } from './BriefingPapers';
import { BriefingRules } from './BriefingRules';
import { BriefingStart } from './BriefingStart';
import { BriefingSummary } from './BriefingSummary';
import { briefingDisplaySettings, briefingRules, paperRows } from './briefingSettings';
import { useBackNavigationLock } from '../../hooks/useBackNavigationLock';
import briefingApi, { type BriefingApi } from './briefingApi';
import { useBeginExam } from './useBeginExam';
import { useBriefingSetup } from './useBriefingSetup';
import { useBriefingWait } from './useBriefingWait';
import SignInAgainDialog from '../../student/signIn/SignInAgainDialog';
import { watchSignInAway } from '../../student/signIn/signInLapse';
import type { LoginApi } from '../../login/loginApi';
import defaultLeftAnswersApi, { type LeftAnswersApi } from '../../student/leftAnswersApi';
import '../../styles/exam/briefing/ExamBriefing.css';

interface ExamBriefingProps {
  /** The server calls; a stand-in only in tests. */
  api?: BriefingApi;
  /** Sending answers left unsent; a stand-in only in tests. */
  leftAnswersApi?: LeftAnswersApi;
  /** Signing in again when the sign-in expires; a stand-in only in tests. */
  signInApi?: LoginApi;
}

/**
 * Between choosing a paper and the first question: sets up the session and the paper, shows what
 * the student is about to sit, holds them for the school's briefing wait, and begins the exam.
 */
export function ExamBriefing({
  api: serverApi = briefingApi,
  signInApi,
  leftAnswersApi = defaultLeftAnswersApi,
}: ExamBriefingProps) {
  // A request refused because the sign-in expired asks the student to sign in again.
  const api = useMemo(() => watchSignInAway(serverApi), [serverApi]);
  const exam = useAppSelector(selectExam) ?? {};
  const questions = useAppSelector(selectQuestions);
  const student = useAppSelector(selectStudent) ?? {};

  // False once the student has left the screen: late replies are then dropped.
  const onScreen = useRef(true);
  useEffect(() => {
    onScreen.current = true;
    return () => {
      onScreen.current = false;
    };
  }, []);

  const [confirmedRules, setConfirmedRules] = useState(false);
  const [counting, setCounting] = useState(false);
  const { waitSecsRemaining, startWait } = useBriefingWait();
  const settingUp = useBriefingSetup(api, onScreen, startWait);
  const showCountdown = useCallback(() => setCounting(true), []);
  const { begin, beginning } = useBeginExam(api, onScreen, startWait, showCountdown);
  useBackNavigationLock();
  // An exam code signs in straight to here: answers this computer kept unsent go from here too.
  useLeftAnswers(leftAnswersApi);

  // The exam screen's code, fetched and compiled while the student reads, not after Begin.
  useEffect(() => {
    if (settingUp) return undefined;
    return afterNextPaint(() => {
      loadExamScreen().catch(() => undefined);
    });
  }, [settingUp]);

  const rows = useMemo(() => paperRows(questions), [questions]);
  const settings = briefingDisplaySettings(exam);

  if (settingUp) {
    return (
      <div className="briefing-preparing">
        <Portal />
        <p role="status">Preparing your exam…</p>
        <SignInAgainDialog api={signInApi} />
      </div>
    );
  }

  const usable = confirmedRules && !beginning && !counting && waitSecsRemaining === 0;
  return (
    <div className="briefing">
      <Portal />
      <main className="briefing-main">
        <BriefingHeader exam={exam} student={student} />
        <BriefingSummary
          exam={exam}
          totalQuestions={rows.reduce((n, r) => n + r.questionCount, 0)}
          subjects={rows.length}
        />
        <div className="briefing-grid">
          <BriefingPapers rows={rows} instructions={exam.instructions} />
          <BriefingRules rules={briefingRules(exam)} />
          <BriefingStart
            settings={settings}
            confirmedRules={confirmedRules}
            onConfirm={setConfirmedRules}
            waitSecsRemaining={waitSecsRemaining}
            beginning={beginning}
            usable={usable}
            onBegin={begin}
          />
        </div>
      </main>
      {/* With the prompt to sign in again when a request meets an expired sign-in. */}
      <StudentDetails signInApi={signInApi} />
      {counting ? <BriefingCountdown /> : null}
    </div>
  );
}

export default ExamBriefing;
