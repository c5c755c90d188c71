import { useCallback, useLayoutEffect, useMemo, useRef, useState, type MutableRefObject } from 'react';
import { useAppSelector } from '../../../store/hooks';
import type { ExamRecord, ResponseList, StudentRecord, SubjectBlock, Target } from '../../../store/types';
import { deriveExamSettings, type ExamSettings } from '../logic/settings';
import { findFirstAnswerablePosition } from '../logic/navigation';

/** Current values for timers and handlers that run later: never values captured when they were set. */
export interface ExamMirrors {
  responses: MutableRefObject<ResponseList>;
  time: MutableRefObject<number | undefined>;
  target: MutableRefObject<Target>;
  exam: MutableRefObject<ExamRecord | null>;
  questions: MutableRefObject<SubjectBlock[]>;
  paused: MutableRefObject<boolean>;
  isDirty: MutableRefObject<boolean>;
  student: MutableRefObject<StudentRecord | null>;
}

export interface ExamCore {
  exam: ExamRecord | null;
  questions: SubjectBlock[];
  responses: ResponseList;
  time: number | undefined;
  paused: boolean;
  isDirty: boolean;
  student: StudentRecord | null;
  settings: ExamSettings;
  target: Target;
  /** Moves the position and its mirror at once, so a save sent in the same tick carries it. */
  setTarget: (next: Target) => void;
  mirrors: ExamMirrors;
}

export function useExamCore(): ExamCore {
  const exam = useAppSelector((s) => s.exam.exam);
  const questions = useAppSelector((s) => s.exam.questions) ?? [];
  const responses = useAppSelector((s) => s.exam.responses) ?? [];
  const time = useAppSelector((s) => s.exam.time);
  const paused = useAppSelector((s) => s.exam.paused);
  const isDirty = useAppSelector((s) => s.exam.isDirty);
  const student = useAppSelector((s) => s.student.student) as StudentRecord | null;
  const settings = useMemo(() => deriveExamSettings(exam), [exam]);
  // Entering the screen always starts at the first answerable position, also after a reload.
  const [target, setTargetState] = useState<Target>(() => findFirstAnswerablePosition(questions));

  const mirrors: ExamMirrors = {
    responses: useRef(responses),
    time: useRef(time),
    target: useRef(target),
    exam: useRef(exam),
    questions: useRef(questions),
    paused: useRef(paused),
    isDirty: useRef(isDirty),
    student: useRef(student),
  };

  useLayoutEffect(() => {
    mirrors.responses.current = responses;
    mirrors.time.current = time;
    mirrors.target.current = target;
    mirrors.exam.current = exam;
    mirrors.questions.current = questions;
    mirrors.paused.current = paused;
    mirrors.isDirty.current = isDirty;
    mirrors.student.current = student;
  });

  const targetMirror = mirrors.target;
  const setTarget = useCallback(
    (next: Target) => {
      targetMirror.current = next;
      setTargetState(next);
    },
    [targetMirror],
  );

  return { exam, questions, responses, time, paused, isDirty, student, settings, target, setTarget, mirrors };
}
