import { useCallback, useEffect, useRef, useState } from 'react';
import { useAppDispatch, useAppSelector, useStoreReader } from '../../store/hooks';
import { setStudent } from '../../store/StudentStore';
import { selectStudent, selectStudentId } from '../../store/selectors';
import preferencesApi, { type PreferencesApi } from './preferencesApi';
import {
  cleanPatch,
  fromServer,
  shownPreferences,
  type ExamPreferences,
  type PreferencesPatch,
} from './examPreferences';
import { readLocalPreferences, readUnsentPreferences, writeLocalPreferences } from './preferenceStore';
import { holdUnsent, releaseSent, sendUnsent } from './unsentPreferences';

export interface ExamPreferencesState {
  prefs: ExamPreferences;
  /** Applies the patch at once; true when the server accepted it. */
  update: (patch: PreferencesPatch) => Promise<boolean>;
  /** The server's values are being fetched and none has arrived yet. */
  loading: boolean;
  /** An update is on its way. */
  saving: boolean;
}

function fromThisComputer(studentId: string | null, hasSeenExamGuide: boolean | null | undefined): ExamPreferences {
  if (!studentId) return shownPreferences({ hasSeenExamGuide });
  return shownPreferences({
    hasSeenExamGuide,
    local: readLocalPreferences(studentId),
    unsent: readUnsentPreferences(studentId),
  });
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/**
 * The signed-in student's exam preferences: shown at once from this computer, replaced by the
 * server's when they arrive. A change shows at once, is kept here and sent; one the server does
 * not take stays shown and kept, and is sent again later.
 */
export function useExamPreferences(api: PreferencesApi = preferencesApi): ExamPreferencesState {
  const dispatch = useAppDispatch();
  const read = useStoreReader();
  const studentId = useAppSelector(selectStudentId);
  const [prefs, setPrefsState] = useState(() => fromThisComputer(studentId, read(selectStudent)?.hasSeenExamGuide));
  const prefsRef = useRef(prefs);
  const [loading, setLoading] = useState(Boolean(studentId));
  const [saving, setSaving] = useState(0);

  const show = useCallback((next: ExamPreferences) => {
    prefsRef.current = next;
    setPrefsState(next);
  }, []);

  useEffect(() => {
    show(fromThisComputer(studentId, read(selectStudent)?.hasSeenExamGuide));
    if (!studentId) {
      setLoading(false);
      return undefined;
    }
    setLoading(true);
    let stop: (() => void) | null = null;
    let failed = false;
    const watch = () => {
      failed = false;
      stop = api.watch(
        (reply) => {
          const server = fromServer(reply);
          if (!server) return;
          const next = shownPreferences({ server, unsent: readUnsentPreferences(studentId) });
          writeLocalPreferences(studentId, next);
          show(next);
          setLoading(false);
          // The server answered, so whatever it has not taken yet can go now.
          void sendUnsent(api, studentId);
        },
        () => {
          failed = true;
          setLoading(false);
        },
      );
    };
    const askAgain = () => {
      if (!failed) return;
      stop?.();
      watch();
    };
    watch();
    window.addEventListener('online', askAgain);
    return () => {
      window.removeEventListener('online', askAgain);
      stop?.();
    };
  }, [api, read, show, studentId]);

  const update = useCallback(
    async (raw: PreferencesPatch): Promise<boolean> => {
      const patch = cleanPatch(raw);
      const student = read(selectStudent);
      const id = student?.id ?? null;
      const next = { ...prefsRef.current, ...patch };
      show(next);
      if (id) writeLocalPreferences(id, next);
      if (patch.skipTutorial !== undefined && id)
        dispatch(setStudent({ ...student, hasSeenExamGuide: patch.skipTutorial }));
      if (id) holdUnsent(id, patch);
      setSaving((n) => n + 1);
      try {
        await api.save(patch);
        if (id) releaseSent(id, patch);
        return true;
      } catch (error) {
        console.warn('[useExamPreferences] save failed:', messageOf(error));
        return false;
      } finally {
        setSaving((n) => n - 1);
      }
    },
    [api, dispatch, read, show],
  );

  return { prefs, update, loading, saving: saving > 0 };
}

export default useExamPreferences;
