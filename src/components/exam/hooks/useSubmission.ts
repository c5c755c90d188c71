import { useCallback, useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { useAppDispatch, useStoreReader } from '../../../store/hooks';
import { answersSaved, setResult } from '../../../store/ExamStore';
import type { ResultRecord } from '../../../store/types';
import { resetNotification, setNotification } from '../../../store/NotificationStore';
import { resetStatus, setStatus } from '../../../store/PortalStore';
import { selectExam, selectQuestions, selectResponses, selectStudent, selectTimeLeft } from '../../../store/selectors';
import { newNotification } from '../../helpers/newNotification';
import { isPermanentGraphQLError } from '../../query/failure';
import type { ExamApi } from '../examApi';
import { scoreTutorialPractice, type PracticeScorer } from '../tutorialPractice';
import { buildSubmitInput, flattenResponses, timeUsed } from '../logic/payload';
import {
  HANDED_IN_NOT_STORED,
  PRACTICE_SCORE_FAILED,
  SUBMISSION_REFUSED,
  SUBMITTED,
  SUBMITTING,
  TIME_LEFT_WARNING,
  TIME_WARNING_ABOVE_SECS,
} from '../logic/handInTexts';
import { MANUAL_MESSAGE, nextSubmitRetry, retryingMessage } from '../logic/handInRetry';
import { serverMessage } from '../logic/serverMessage';
import { checkUnansweredQuestions, unansweredWarning } from '../logic/unanswered';

/**
 * The hand-in: the Submit button's checks, the single submission entry with its three roads,
 * and the retries of a real exam's hand-in. `submittingRef` is the only guard against a second one.
 */
export function useSubmission(
  api: ExamApi,
  doSave: () => Promise<void>,
  scorePractice: PracticeScorer | null = scoreTutorialPractice,
) {
  const dispatch = useAppDispatch();
  const read = useStoreReader();
  const navigate = useNavigate();
  const [submitting, setSubmitting] = useState(false);
  const submittingRef = useRef(false);
  const [retryTime, setRetryTime] = useState<number | null>(null);
  const retryCountRef = useRef<number | null>(null);
  const countdownRef = useRef<ReturnType<typeof setInterval> | null>(null);
  const scoringRef = useRef(false);
  // Why the server closed the paper ("… by the invigilator"), once it has: the student reads it
  // on the hand-in's own notices, which would otherwise put it out of sight at once.
  const closedByRef = useRef<string | null>(null);
  const activeRef = useRef(true);
  const apiRef = useRef(api);
  apiRef.current = api;

  const setSubmittingFlag = (value: boolean) => {
    submittingRef.current = value;
    setSubmitting(value);
  };

  const stopCountdown = useCallback(() => {
    if (countdownRef.current) clearInterval(countdownRef.current);
    countdownRef.current = null;
  }, []);

  const cancelRetryCountdown = useCallback(() => {
    stopCountdown();
    setRetryTime(null);
    dispatch(resetNotification());
  }, [dispatch, stopCountdown]);

  const submitResponseRef = useRef<() => Promise<void>>(async () => undefined);

  const onSubmitFailure = useCallback(
    (error: unknown) => {
      stopCountdown();
      if (isPermanentGraphQLError(error)) {
        dispatch(resetNotification());
        dispatch(setStatus({ message: serverMessage(error) || SUBMISSION_REFUSED, type: 'error' }));
        return;
      }
      const step = nextSubmitRetry(retryCountRef.current);
      retryCountRef.current = step.count;
      setRetryTime(step.delay);
      if (step.manual) {
        dispatch(resetNotification());
        dispatch(setStatus({ message: MANUAL_MESSAGE, type: 'error' }));
        return;
      }
      dispatch(setStatus({ message: retryingMessage(step.delay), type: 'error' }));
      let left = step.delay;
      countdownRef.current = setInterval(() => {
        left -= 1;
        setRetryTime(left);
        if (left > 0) {
          dispatch(setStatus({ message: retryingMessage(left), type: 'error' }));
          return;
        }
        stopCountdown();
        dispatch(resetNotification());
        void submitResponseRef.current();
      }, 1000);
    },
    [dispatch, stopCountdown],
  );

  const submitResponse = useCallback(async () => {
    // Whatever started this hand-in, a waiting countdown must not send another one.
    stopCountdown();
    if (submittingRef.current || !activeRef.current) return;
    setSubmittingFlag(true);
    const input = buildSubmitInput({
      exam: read(selectExam),
      questions: read(selectQuestions),
      responses: read(selectResponses),
      time: read(selectTimeLeft),
      student: read(selectStudent),
    });
    const sent: Record<string, string | null> = {};
    for (const r of flattenResponses(read(selectResponses))) sent[String(r.id)] = r.answer ?? null;
    dispatch(resetStatus());
    const closedBy = closedByRef.current;
    dispatch(setNotification(newNotification('loading', closedBy ? `${closedBy} ${SUBMITTING}` : SUBMITTING)));
    let result: ResultRecord;
    try {
      result = await apiRef.current.submitResponse(input);
    } catch (error) {
      setSubmittingFlag(false);
      if (!activeRef.current) return;
      onSubmitFailure(error);
      return;
    }
    // Handed in: whatever this computer can or cannot store now, that is what the student is told.
    dispatch(resetStatus());
    try {
      dispatch(answersSaved({ sessionId: String(input.sessionId ?? ''), sent }));
      dispatch(setResult(result));
    } catch (error) {
      console.error('Could not store the result:', error);
      dispatch(setNotification(newNotification('success', HANDED_IN_NOT_STORED)));
      navigate('/dashboard');
      return;
    }
    dispatch(setNotification(closedBy ? newNotification('error', closedBy) : newNotification('success', SUBMITTED)));
    navigate('/result');
  }, [dispatch, navigate, onSubmitFailure, read, stopCountdown]);
  submitResponseRef.current = submitResponse;

  const scoreGeneratedPractice = useCallback(async () => {
    if (scoringRef.current) return;
    scoringRef.current = true;
    const exam = read(selectExam);
    try {
      const result = await apiRef.current.scorePracticeExam({
        responses: flattenResponses(read(selectResponses)),
        subjectId: exam?.subjectId,
        timeTaken: timeUsed(exam, read(selectTimeLeft)),
      });
      dispatch(setResult(result));
      dispatch(resetStatus());
      navigate('/practice-result');
    } catch (error) {
      if (activeRef.current)
        dispatch(setStatus({ message: serverMessage(error) || PRACTICE_SCORE_FAILED, type: 'error' }));
    } finally {
      scoringRef.current = false;
    }
  }, [dispatch, navigate, read]);

  // The tutorial carries its own answer key and is scored here, with no server request.
  const submitTutorialPractice = useCallback(async () => {
    if (!scorePractice) {
      console.warn('Tutorial practice scoring is not available');
      dispatch(setStatus({ message: PRACTICE_SCORE_FAILED, type: 'error' }));
      return;
    }
    try {
      dispatch(setResult(scorePractice(read(selectResponses))));
    } catch (error) {
      console.warn('Tutorial practice scoring failed:', error);
      dispatch(setStatus({ message: PRACTICE_SCORE_FAILED, type: 'error' }));
      return;
    }
    dispatch(resetStatus());
    navigate('/practice-result');
  }, [dispatch, navigate, read, scorePractice]);

  /**
   * The single submission entry: generated practice, tutorial practice, or a real exam.
   * `closedBy`: the server closed the paper, and this says why; the hand-in's notices keep saying it.
   */
  const submitExam = useCallback(
    async (closedBy?: string) => {
      if (closedBy) closedByRef.current = closedBy;
      const exam = read(selectExam);
      if (exam?.practiceKind === 'generated') return scoreGeneratedPractice();
      if (exam?.practiceMode) return submitTutorialPractice();
      return submitResponse();
    },
    [read, scoreGeneratedPractice, submitResponse, submitTutorialPractice],
  );

  /** Hand in without the checks: the status dialog's primary button and the time's-up overlay. */
  const forceSubmit = useCallback(() => {
    if (submittingRef.current) return;
    cancelRetryCountdown();
    void doSave();
    void submitExam();
  }, [cancelRetryCountdown, doSave, submitExam]);

  const cancel = useCallback(() => {
    cancelRetryCountdown();
    dispatch(resetStatus());
  }, [cancelRetryCountdown, dispatch]);

  /** The sidebar's Submit button: one warning at a time, then save and hand in. */
  const submitHandler = useCallback(() => {
    if (submittingRef.current) return;
    // From a waiting retry this starts afresh: the countdown must not overwrite the warning.
    stopCountdown();
    const unanswered = checkUnansweredQuestions(read(selectQuestions), read(selectResponses));
    if (unanswered > 0) {
      dispatch(setStatus({ message: unansweredWarning(unanswered), type: 'warning' }));
      return;
    }
    if ((Number(read(selectTimeLeft)) || 0) > TIME_WARNING_ABOVE_SECS) {
      dispatch(setStatus({ message: TIME_LEFT_WARNING, type: 'warning' }));
      return;
    }
    void doSave();
    void submitExam();
  }, [dispatch, doSave, read, stopCountdown, submitExam]);

  useEffect(() => {
    activeRef.current = true;
    return () => {
      activeRef.current = false;
      stopCountdown();
    };
  }, [stopCountdown]);

  return { submitting, submittingRef, retryTime, submitExam, forceSubmit, cancel, submitHandler, cancelRetryCountdown };
}

export type Submission = ReturnType<typeof useSubmission>;
