import { useEffect, useRef, useState, type MutableRefObject } from 'react';
import { useNavigate } from 'react-router-dom';
import { afterNextPaint } from '../../../helpers/afterNextPaint';
import { stepTimes } from '../../../helpers/stepTimes';
import { newNotification } from '../../helpers/newNotification';
import { useAppDispatch, useAppSelector, useStoreReader } from '../../../store/hooks';
import { replaceExamRecords } from '../../../store/ExamStore';
import { sessionTimeUsed } from '../../../store/responsesMark';
import { resetNotification, setNotification } from '../../../store/NotificationStore';
import {
  selectExam,
  selectQuestions,
  selectResponses,
  selectResponsesMark,
  selectStudent,
} from '../../../store/selectors';
import type { SubjectBlock } from '../../../store/types';
import { readUnsentAnswers } from '../../../store/unsentAnswers';
import { resumeAnswers, shuffleContent, shuffleSeedFor, shuffleSwitchesFor } from '../shuffle';
import type { BriefingApi } from './briefingApi';
import { briefingWaitSecs, DEFAULT_BRIEFING_WAIT_SECS } from './briefingWait';
import {
  StartAbandoned,
  startFailureMessage,
  startSessionInput,
  startWithRetries,
  type StartedSession,
} from './startSession';
import { sessionFigures, timeLeftSecs } from './timeLeft';
import { isSignInExpired } from '../../student/signIn/signInExpired';
import { signInLapsed, untilSignedIn } from '../../student/signIn/signInLapse';

export const NOT_REGISTERED_MESSAGE =
  'You are not currently registered for any subjects under this paper type. Please contact your school administrator.';

/** The student put off signing in again, so the paper could not be set up. */
export const NOT_STARTED_SIGNED_OUT =
  'Your exam has not been set up because your sign-in has expired. Sign in again when you start it.';

export const SETUP_NOT_STORED_MESSAGE =
  "This computer's storage is full, so your exam could not be set up here. Please tell the invigilator.";

const pause = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Starts or resumes the session, downloads and shuffles the paper, restores saved answers and
 * stores the records. Once the student has left (`onScreen` false) every late reply is dropped:
 * no store write, no notice, no navigation.
 */
export function useBriefingSetup(
  api: BriefingApi,
  onScreen: MutableRefObject<boolean>,
  startWait: (secs: number) => void,
) {
  const dispatch = useAppDispatch();
  const read = useStoreReader();
  const navigate = useNavigate();
  const examName = useAppSelector(selectExam)?.name;
  const started = useRef(false);
  const [settingUp, setSettingUp] = useState(true);

  useEffect(() => {
    const exam = read(selectExam);
    const refuse = (message?: string) => {
      if (message) dispatch(setNotification(newNotification('error', message)));
      navigate('/dashboard', { replace: true });
    };
    if (!exam?.name) return refuse();
    const questionIds = exam.questionIds;
    if (!Array.isArray(questionIds) || questionIds.length === 0) return refuse(NOT_REGISTERED_MESSAGE);
    if (exam.sessionId && read(selectQuestions).length > 0) {
      setSettingUp(false);
      return;
    }
    if (started.current) return;
    started.current = true;

    // A request refused because the sign-in expired goes again once the student has signed in
    // again (the prompt is up meanwhile); put off, it fails as it was.
    const againAfterSignIn = async <T>(request: () => Promise<T>): Promise<T> => {
      for (;;) {
        try {
          return await request();
        } catch (failure) {
          if (!isSignInExpired(failure)) throw failure;
          signInLapsed();
          if (!(await untilSignedIn()) || !onScreen.current) throw failure;
        }
      }
    };

    (async () => {
      const step = stepTimes('briefing set-up');
      const input = startSessionInput(exam, read(selectStudent) ?? {});
      let session: StartedSession;
      try {
        session = await againAfterSignIn(() =>
          startWithRetries(
            async () => {
              const s = await api.startExamSession(input);
              if (s?.sessionId && onScreen.current) dispatch(resetNotification());
              return s;
            },
            { wait: pause, stillWanted: () => onScreen.current },
          ),
        );
      } catch (failure) {
        if (!onScreen.current || failure instanceof StartAbandoned) return;
        return refuse(isSignInExpired(failure) ? NOT_STARTED_SIGNED_OUT : startFailureMessage(failure));
      }
      if (!onScreen.current) return;
      step('session started');
      // The server's figure is right as of its reply; the download may take a while.
      startWait(briefingWaitSecs(session));

      let content: SubjectBlock[] | null = null;
      let lapsed = false;
      try {
        content = await againAfterSignIn(() => api.fetchExamQuestions({ questions: questionIds }));
      } catch (error) {
        lapsed = isSignInExpired(error);
        console.error('Question download failed:', error);
      }
      if (!onScreen.current) return;
      if (lapsed) return refuse(NOT_STARTED_SIGNED_OUT);
      if (!Array.isArray(content) || content.length === 0) return refuse(NOT_REGISTERED_MESSAGE);
      step('paper downloaded');

      const shuffled = shuffleContent(content, shuffleSwitchesFor(exam), shuffleSeedFor(session));
      // This computer's answers, read before they are replaced: a newer copy than the server's
      // (the window closed before its last save arrived) is kept, and saved on the exam screen.
      const studentId = read(selectStudent)?.id;
      const resumed = resumeAnswers(shuffled, session, {
        responses: read(selectResponses),
        mark: read(selectResponsesMark),
        // Unsent answers of this session kept aside (a sign-out, another paper or practice came between).
        kept: studentId ? readUnsentAnswers(String(studentId), String(session.sessionId)) : [],
      });
      step('shuffled, answers resumed');
      const remaining = timeLeftSecs(session);
      const record = {
        ...exam,
        time: remaining,
        initialTime: remaining,
        sessionId: session.sessionId,
        ...sessionFigures(session),
        minBriefingWaitSecs: session.minBriefingWaitSecs ?? DEFAULT_BRIEFING_WAIT_SECS,
        ...(session.lastTarget ? { lastTarget: session.lastTarget } : {}),
      };
      // The exam record, the questions and the answers as one change: when storage refuses any
      // of it, none is written and nothing of an earlier paper stands under this session.
      try {
        dispatch(
          replaceExamRecords({
            exam: record,
            questions: shuffled,
            responses: resumed.responses,
            responsesMark: {
              sessionId: String(session.sessionId),
              timeUsedSecs: sessionTimeUsed(record, remaining),
              changed: resumed.changed,
              ...(resumed.changed.length > 0 ? { base: resumed.base } : {}),
              ...(Object.keys(resumed.changedAt).length > 0 ? { changedAt: resumed.changedAt } : {}),
            },
          }),
        );
      } catch (error) {
        console.error('Could not store the exam:', error);
        return refuse(SETUP_NOT_STORED_MESSAGE);
      }
      step('stored');
      setSettingUp(false);
      afterNextPaint(() => step('drawn'));
    })();
    // Setup runs on entry and again only when the exam's name changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [examName]);

  return settingUp;
}
