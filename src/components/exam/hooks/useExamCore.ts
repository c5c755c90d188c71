import { useCallback, useMemo, useRef, useState, type MutableRefObject } from 'react';
import { useAppSelector, useStoreReader } from '../../../store/hooks';
import { selectExam, selectQuestions } from '../../../store/selectors';
import type { Target } from '../../../store/types';
import { deriveExamSettings, type ExamSettings } from '../logic/settings';
import { findFirstAnswerablePosition } from '../logic/navigation';

/**
 * The exam screen's own state: the position `target` and the settings derived from the exam
 * record. Everything else the screen shows or acts on is read from the store through selectors.
 */
export interface ExamCore {
  /** Recomputed whenever the exam record changes. */
  settings: ExamSettings;
  /** The current position, as drawn. */
  target: Target;
  /** Moves the position and its mirror at once, so a save sent in the same tick carries it. */
  setTarget: (next: Target) => void;
  /**
   * The position for timers and handlers that run later. The store does not hold it, so this is
   * the screen's one mirror; only `setTarget` writes it.
   */
  targetRef: Readonly<MutableRefObject<Target>>;
}

export function useExamCore(): ExamCore {
  const read = useStoreReader();
  const exam = useAppSelector(selectExam);
  const settings = useMemo(() => deriveExamSettings(exam), [exam]);
  // Entering the screen always starts at the first answerable position, also after a reload.
  const [target, setTargetState] = useState<Target>(() => findFirstAnswerablePosition(read(selectQuestions)));
  const targetRef = useRef(target);

  const setTarget = useCallback((next: Target) => {
    targetRef.current = next;
    setTargetState(next);
  }, []);

  return { settings, target, setTarget, targetRef };
}
