import type { ExamGuide } from './ExamGuide';

type Guide = typeof ExamGuide;

// The guide (its steps, the sample question and the markup cleaner it draws with) is its own
// chunk: the sign-in screen is drawn without it, and it is fetched once the page may want it.
let loaded: Guide | null = null;
let loading: Promise<Guide> | null = null;

/** Fetches the guide once; later calls share the first. A failed fetch may be tried again. */
export function loadExamGuide(): Promise<Guide> {
  loading ??= import('./ExamGuide').then(
    (module) => (loaded = module.ExamGuide),
    (error: unknown) => {
      loading = null;
      throw error;
    },
  );
  return loading;
}

/** The guide when it has arrived, else null. */
export function loadedExamGuide(): Guide | null {
  return loaded;
}

/** What a student does on the sign-in screen before a sign-in can come back. */
const FIRST_INPUT = ['keydown', 'input', 'pointerdown'] as const;

/**
 * Fetches the guide at the first key, input or press on the page, well before a sign-in started
 * then can come back, so the guide is there the moment the student arrives. Returns a function
 * that stops listening.
 */
export function loadExamGuideAtFirstInput(): () => void {
  const stop = () => {
    for (const type of FIRST_INPUT) document.removeEventListener(type, load, { capture: true });
  };
  const load = () => {
    stop();
    loadExamGuide().catch((error: unknown) => {
      console.warn(
        '[ExamGuideGate] the guide could not be fetched:',
        error instanceof Error ? error.message : String(error),
      );
    });
  };
  for (const type of FIRST_INPUT) document.addEventListener(type, load, { capture: true });
  return stop;
}
