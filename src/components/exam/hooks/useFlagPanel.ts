import { useCallback, useEffect, useRef, useState } from 'react';
import { useAppDispatch, useStoreReader } from '../../../store/hooks';
import { setNotification } from '../../../store/NotificationStore';
import { selectExam } from '../../../store/selectors';
import { newNotification } from '../../helpers/newNotification';
import type { ExamApi } from '../examApi';
import { serverMessage } from '../logic/serverMessage';
import type { ExamCore } from './useExamCore';

export const FLAG_THANKS = 'Thanks — this question has been flagged for your teacher to review.';
export const FLAG_FAILED = 'Could not flag this question.';

/** The broken-question report: one panel at a time, never carried over to another question. */
export function useFlagPanel(core: ExamCore, api: ExamApi) {
  const dispatch = useAppDispatch();
  const read = useStoreReader();
  const [flagOpen, setFlagOpen] = useState<string | null>(null);
  const [flagComment, setFlagComment] = useState('');
  const [flagSending, setFlagSending] = useState(false);
  const { target, settings } = core;
  const openRef = useRef(flagOpen);
  openRef.current = flagOpen;

  const toggleFlag = useCallback((questionId: string) => {
    setFlagComment('');
    setFlagOpen((open) => (open === questionId ? null : questionId));
  }, []);

  const closeFlag = useCallback(() => {
    setFlagOpen(null);
    setFlagComment('');
  }, []);

  // A comment typed for one question is never sent against another.
  const questionKey = settings.oneAtATime ? target.question : -1;
  useEffect(() => closeFlag(), [target.subject, target.section, questionKey, closeFlag]);

  const submitFlag = useCallback(async () => {
    const questionId = openRef.current;
    const comment = flagComment.trim();
    if (!questionId || !comment || flagSending) return;
    const exam = read(selectExam);
    const practice = Boolean(exam?.practiceMode);
    setFlagSending(true);
    try {
      await api.flagQuestion({
        subQuestionId: questionId,
        comment,
        context: practice ? 'PRACTICE' : 'EXAM',
        ...(!practice && exam?.sessionId ? { sessionId: String(exam.sessionId) } : {}),
      });
      if (openRef.current === questionId) closeFlag();
      dispatch(setNotification(newNotification('success', FLAG_THANKS)));
    } catch (error) {
      dispatch(setNotification(newNotification('error', serverMessage(error) || FLAG_FAILED)));
    } finally {
      setFlagSending(false);
    }
  }, [api, closeFlag, dispatch, flagComment, flagSending, read]);

  return { flagOpen, flagComment, setFlagComment, flagSending, toggleFlag, submitFlag };
}

export type FlagPanelState = ReturnType<typeof useFlagPanel>;
