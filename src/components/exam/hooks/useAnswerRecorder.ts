import { useCallback, useRef, type MutableRefObject } from 'react';
import { useAppDispatch, useStoreReader } from '../../../store/hooks';
import { setResponse } from '../../../store/ExamStore';
import { selectAnswer, selectResponses } from '../../../store/selectors';
import type { Target } from '../../../store/types';
import { isAnswered } from '../logic/isAnswered';
import { samePosition } from '../logic/navigation';
import type { ExamCore } from './useExamCore';

/** Hook point for moving on after a first objective answer: the position and the answer it replaced. */
export type AfterObjectiveAnswer = (position: Target, previousAnswer: string | null | undefined) => void;

/**
 * Records answers: each one goes to the store (and with it to local storage) at once, and
 * answering another question of the section on screen makes it the current one. A change that
 * arrives while the paper is locked (`isLocked`: a cover is up or the time has run out) is
 * refused: behind a cover nothing changes, whatever event brings it.
 */
export function useAnswerRecorder(core: ExamCore, isLocked: MutableRefObject<() => boolean>) {
  const dispatch = useAppDispatch();
  const read = useStoreReader();
  const { targetRef, setTarget } = core;
  const afterObjectiveAnswerRef = useRef<AfterObjectiveAnswer | null>(null);

  /** True when the answer was recorded (false too when storage refused it and the store undid it). */
  const answerAt = useCallback(
    (position: Target, answer: string): boolean => {
      if (isLocked.current()) return false;
      const before = read(selectResponses);
      dispatch(setResponse({ ...position, response: answer }));
      if (read(selectResponses) === before) return false;
      if (!samePosition(position, targetRef.current)) setTarget(position);
      return true;
    },
    [dispatch, isLocked, read, setTarget, targetRef],
  );

  /** Choosing an option: its text exactly as stored, markup included. */
  const handleAnswerChange = useCallback(
    (position: Target, optionText: string) => {
      const previous = read((state) => selectAnswer(state, position));
      if (answerAt(position, optionText) && !isAnswered(previous))
        afterObjectiveAnswerRef.current?.(position, previous);
    },
    [answerAt, read],
  );
  /** "Clear answer" records the empty text, not null. */
  const handleClearAnswer = useCallback((position: Target) => answerAt(position, ''), [answerAt]);
  /** Every change the answer editor reports, with its HTML. */
  const handleTextEditorAnswerChange = useCallback(
    (position: Target, html: string) => answerAt(position, html),
    [answerAt],
  );

  return { answerAt, handleAnswerChange, handleClearAnswer, handleTextEditorAnswerChange, afterObjectiveAnswerRef };
}

export type AnswerRecorder = ReturnType<typeof useAnswerRecorder>;
