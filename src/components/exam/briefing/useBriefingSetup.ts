import { useEffect, useRef, useState, type MutableRefObject } from 'react';
import { useNavigate } from 'react-router-dom';
import { client } from '../../query/client';
import { EXAM_QUESTIONS, EXAM_QUESTIONS_OPTIONS, START_EXAM_SESSION } from '../../query/operations';
import { newNotification } from '../../helpers/newNotification';
import { useAppDispatch, useAppSelector, useAppStore } from '../../../store/hooks';
import { setExam, setExamQuestions, setResponses } from '../../../store/ExamStore';
import { resetNotification, setNotification } from '../../../store/NotificationStore';
import type { SubjectBlock } from '../../../store/types';
import { restoredResponses, shuffleContent, shuffleSeedFor, shuffleSwitchesFor } from '../shuffle';
import { briefingWaitSecs, DEFAULT_BRIEFING_WAIT_SECS } from './briefingWait';
import {
  StartAbandoned,
  startFailureMessage,
  startSessionInput,
  startWithRetries,
  type StartedSession,
} from './startSession';
import { timeLeftSecs } from './timeLeft';

export const NOT_REGISTERED_MESSAGE =
  'You are not currently registered for any subjects under this paper type. Please contact your school administrator.';

const pause = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Starts or resumes the session, downloads and shuffles the paper, restores saved answers and
 * stores the records. Once the student has left (`onScreen` false) every late reply is dropped:
 * no store write, no notice, no navigation.
 */
export function useBriefingSetup(onScreen: MutableRefObject<boolean>, startWait: (secs: number) => void) {
  const dispatch = useAppDispatch();
  const store = useAppStore();
  const navigate = useNavigate();
  const examName = useAppSelector((s) => s.exam.exam?.name);
  const started = useRef(false);
  const [settingUp, setSettingUp] = useState(true);

  useEffect(() => {
    const { exam, questions } = store.getState().exam;
    const refuse = (message?: string) => {
      if (message) dispatch(setNotification(newNotification('error', message)));
      navigate('/dashboard', { replace: true });
    };
    if (!exam?.name) return refuse();
    if (!Array.isArray(exam.questionIds) || exam.questionIds.length === 0) return refuse(NOT_REGISTERED_MESSAGE);
    if (exam.sessionId && questions.length > 0) {
      setSettingUp(false);
      return;
    }
    if (started.current) return;
    started.current = true;

    (async () => {
      const student = store.getState().student.student ?? {};
      let session: StartedSession;
      try {
        session = await startWithRetries(
          async () => {
            const reply = await client.mutate({
              mutation: START_EXAM_SESSION,
              variables: { input: startSessionInput(exam, student) },
            });
            const s = reply.data?.startExamSession;
            if (s?.sessionId && onScreen.current) dispatch(resetNotification());
            return s;
          },
          { wait: pause, stillWanted: () => onScreen.current },
        );
      } catch (failure) {
        if (!onScreen.current || failure instanceof StartAbandoned) return;
        return refuse(startFailureMessage(failure));
      }
      if (!onScreen.current) return;
      // The server's figure is right as of its reply; the download may take a while.
      startWait(briefingWaitSecs(session));

      let content: SubjectBlock[] | null = null;
      try {
        const reply = await client.query({
          query: EXAM_QUESTIONS,
          variables: { input: { questions: exam.questionIds } },
          ...EXAM_QUESTIONS_OPTIONS,
        });
        content = reply.data?.examQuestions ?? null;
      } catch (error) {
        console.error('Question download failed:', error);
      }
      if (!onScreen.current) return;
      if (!Array.isArray(content) || content.length === 0) return refuse(NOT_REGISTERED_MESSAGE);

      const shuffled = shuffleContent(content, shuffleSwitchesFor(exam), shuffleSeedFor(session));
      const remaining = timeLeftSecs(session);
      dispatch(
        setExam({
          ...exam,
          time: remaining,
          initialTime: remaining,
          sessionId: session.sessionId,
          minBriefingWaitSecs: session.minBriefingWaitSecs ?? DEFAULT_BRIEFING_WAIT_SECS,
          ...(session.lastTarget ? { lastTarget: session.lastTarget } : {}),
        }),
      );
      dispatch(setExamQuestions(shuffled));
      dispatch(setResponses(restoredResponses(shuffled, session.responses)));
      setSettingUp(false);
    })();
    // Setup runs on entry and again only when the exam's name changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [examName]);

  return settingUp;
}
