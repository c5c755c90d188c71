import { useCallback, useEffect, useRef, useState } from 'react';
import { useStoreReader } from '../../../store/hooks';
import { selectExam, selectQuestions, selectSessionId } from '../../../store/selectors';
import { autoAdvanceAskedKey } from '../../../store/storageKeys';
import type { Target } from '../../../store/types';
import type { ExamPreferencesState } from '../../preferences/useExamPreferences';
import { AUTO_ADVANCE_DELAY_MS, moveOnTarget, shouldAsk } from '../logic/autoAdvance';
import { questionElementId } from '../logic/navigation';
import { deriveExamSettings } from '../logic/settings';
import type { AnswerRecorder } from './useAnswerRecorder';
import type { ExamCore } from './useExamCore';
import type { ExamNavigation } from './useNavigation';

function wasAsked(key: string): boolean {
  try {
    return sessionStorage.getItem(key) === '1';
  } catch {
    return false;
  }
}

function markAsked(key: string): void {
  try {
    sessionStorage.setItem(key, '1');
  } catch {
    /* then the prompt comes again with the next move */
  }
}

interface Pending {
  timer: ReturnType<typeof setTimeout>;
  /** The position object current when the move was set: any navigation since replaces it. */
  startedAt: Target;
}

/**
 * Moving on after a first objective answer, and the one-time prompt about it. A pending move is
 * dropped when the student goes anywhere else, when a cover comes up or the time runs out, and
 * when the screen is left; none starts behind a cover (no answer is recorded there).
 */
export function useAutoAdvance(args: {
  core: ExamCore;
  nav: ExamNavigation;
  answers: AnswerRecorder;
  /** A cover is up or the time has run out (as drawn). */
  locked: boolean;
  /** Asked when the move fires: the hand-in in progress counts as a cover too. */
  isLocked: () => boolean;
  preferences: ExamPreferencesState;
}) {
  const { core, nav, answers, locked, isLocked, preferences } = args;
  const read = useStoreReader();
  const pending = useRef<Pending | null>(null);
  const moves = useRef(0);
  const [asking, setAsking] = useState(false);
  const prefsRef = useRef(preferences.prefs);
  prefsRef.current = preferences.prefs;
  const isLockedRef = useRef(isLocked);
  isLockedRef.current = isLocked;

  const cancel = useCallback(() => {
    if (pending.current) clearTimeout(pending.current.timer);
    pending.current = null;
  }, []);

  const fire = useCallback(
    (answered: Target, startedAt: Target) => {
      pending.current = null;
      const { targetRef, setTarget } = core;
      if (isLockedRef.current() || targetRef.current !== startedAt) return;
      const rules = deriveExamSettings(read(selectExam));
      const destination = moveOnTarget(read(selectQuestions), answered, targetRef.current, rules);
      if (!destination) return;
      if (rules.oneAtATime) {
        nav.navigateQuestion('next');
        return;
      }
      setTarget(destination);
      const question =
        read(selectQuestions)[destination.subject]?.sections?.[destination.section]?.questions?.[destination.question];
      if (question?.id)
        requestAnimationFrame(() =>
          document
            .getElementById(questionElementId(String(question.id)))
            ?.scrollIntoView({ behavior: 'smooth', block: 'center' }),
        );
    },
    [core, nav, read],
  );

  const moveOnFrom = useCallback(
    (answered: Target) => {
      if (!prefsRef.current.autoAdvance) return;
      cancel();
      const startedAt = core.targetRef.current;
      pending.current = { timer: setTimeout(() => fire(answered, startedAt), AUTO_ADVANCE_DELAY_MS), startedAt };
      moves.current += 1;
      const key = autoAdvanceAskedKey(read(selectSessionId));
      if (shouldAsk(moves.current, prefsRef.current.askAboutAutoAdvance, wasAsked(key))) {
        markAsked(key);
        setAsking(true);
      }
    },
    [cancel, core.targetRef, fire, read],
  );

  const { afterObjectiveAnswerRef } = answers;
  useEffect(() => {
    afterObjectiveAnswerRef.current = moveOnFrom;
    return () => {
      afterObjectiveAnswerRef.current = null;
    };
  }, [afterObjectiveAnswerRef, moveOnFrom]);

  // Any navigation replaces the position object: the move set before it is dropped.
  useEffect(() => {
    if (pending.current && pending.current.startedAt !== core.target) cancel();
  }, [cancel, core.target]);

  useEffect(() => {
    if (locked) cancel();
  }, [cancel, locked]);

  useEffect(() => cancel, [cancel]);

  const { update } = preferences;
  const prompt = {
    asking,
    keepOn: () => setAsking(false),
    turnOff: () => {
      cancel();
      void update({ autoAdvance: false });
      setAsking(false);
    },
    neverAsk: () => {
      void update({ askAboutAutoAdvance: false });
      setAsking(false);
    },
  };
  return prompt;
}

export type AutoAdvancePromptState = ReturnType<typeof useAutoAdvance>;
