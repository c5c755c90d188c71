// The student's exam preferences: their defaults and the order in which the sources are laid
// over one another. Pure, so the order can be checked on its own.

export interface ExamPreferences {
  autoAdvance: boolean;
  askAboutAutoAdvance: boolean;
  skipTutorial: boolean;
}

export type PreferencesPatch = Partial<ExamPreferences>;

export const DEFAULT_PREFERENCES: Readonly<ExamPreferences> = Object.freeze({
  autoAdvance: true,
  askAboutAutoAdvance: true,
  skipTutorial: false,
});

const FIELDS = ['autoAdvance', 'askAboutAutoAdvance', 'skipTutorial'] as const;

/** Only the three fields, and only where they hold a boolean: anything else counts as absent. */
export function cleanPatch(value: unknown): PreferencesPatch {
  if (!value || typeof value !== 'object') return {};
  const patch: PreferencesPatch = {};
  for (const field of FIELDS) {
    const v = (value as Record<string, unknown>)[field];
    if (typeof v === 'boolean') patch[field] = v;
  }
  return patch;
}

/** The server's answer as shown values, or null while it has no `autoAdvance` (not yet known). */
export function fromServer(reply: unknown): ExamPreferences | null {
  if (!reply || typeof reply !== 'object') return null;
  const r = reply as Record<string, unknown>;
  if (r.autoAdvance === null || r.autoAdvance === undefined) return null;
  return {
    autoAdvance: Boolean(r.autoAdvance),
    askAboutAutoAdvance: Boolean(r.askAboutAutoAdvance),
    skipTutorial: Boolean(r.skipTutorial),
  };
}

/**
 * The values to show: the defaults, then `skipTutorial` from the student record's
 * `hasSeenExamGuide`, then the local copy; the server's values replace all of that when they are
 * known; a change not yet accepted by the server lies on top of whichever won, since it is newer
 * than both.
 */
export function shownPreferences(sources: {
  hasSeenExamGuide?: boolean | null;
  local?: PreferencesPatch | null;
  server?: ExamPreferences | null;
  unsent?: PreferencesPatch | null;
}): ExamPreferences {
  const base = sources.server ?? {
    ...DEFAULT_PREFERENCES,
    skipTutorial: Boolean(sources.hasSeenExamGuide),
    ...cleanPatch(sources.local),
  };
  return { ...base, ...cleanPatch(sources.unsent) };
}

/** Two patches as one, the later one winning field by field. */
export const joinPatches = (earlier: PreferencesPatch | null, later: PreferencesPatch): PreferencesPatch => ({
  ...cleanPatch(earlier),
  ...cleanPatch(later),
});
