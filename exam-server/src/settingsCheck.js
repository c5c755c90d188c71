// The exam settings an invigilator may change through the admin API, and the check of a change
// before it is stored: every student's start reads these, so a wrong value (a null group, a text
// where a number belongs) must be refused here, not found there.
import { AdminError } from './errors.js';

const MAX_IDS = 10_000;

const yesNo = { test: (v) => typeof v === 'boolean', what: 'true or false' };
const wholeNumber = (min, max) => ({
  test: (v) => Number.isInteger(v) && v >= min && v <= max,
  what: `a whole number from ${min} to ${max}`,
});
const oneOf = (...values) => ({ test: (v) => values.includes(v), what: `one of ${values.join(', ')}` });
const idList = {
  test: (v) =>
    Array.isArray(v) &&
    v.length <= MAX_IDS &&
    v.every((e) => e !== null && typeof e === 'object' && typeof e.id === 'string' && e.id.length <= 200),
  what: `a list of at most ${MAX_IDS} records like { "id": "..." }`,
};

/** Every setting, by group, with the values it takes. */
export const SETTING_RULES = Object.freeze({
  timing: {
    durationMode: oneOf('PER_STUDENT', 'FIXED'),
    lateEntryAllowed: yesNo,
    lateEntryGracePeriod: wholeNumber(0, 24 * 60),
    autoSubmitOnEnd: yesNo,
    minBriefingWaitSecs: wholeNumber(0, 1800),
  },
  access: {
    maxAttempts: wholeNumber(1, 100),
    requireApproval: yesNo,
    restrictIfFeesOwed: yesNo,
    allowedClasses: idList,
    allowedStudents: idList,
    excludedStudents: idList,
  },
  behavior: {
    shuffleQuestions: yesNo,
    shuffleOptions: yesNo,
    showOneQuestionAtATime: yesNo,
    allowBackNavigation: yesNo,
    randomizePerStudent: yesNo,
  },
  grading: {
    releaseMode: oneOf('IMMEDIATE', 'SCHEDULED', 'MANUAL'),
    showScore: yesNo,
    showCorrectAnswers: yesNo,
    showStudentAnswers: yesNo,
  },
  security: {
    preventTabSwitch: yesNo,
    preventCopyPaste: yesNo,
    fullscreenMode: yesNo,
    trackFocusLoss: yesNo,
    maxViolations: wholeNumber(0, 1000),
    autoSubmitOnViolation: yesNo,
  },
  monitoring: { allowPause: yesNo, allowResume: yesNo, allowForceSubmit: yesNo, allowTimeExtension: yesNo },
});

const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

/** Refuses (HTTP 400, naming the setting) a settings change that is not groups of known settings with fitting values. */
export function checkSettingsPatch(patch) {
  if (!isRecord(patch)) throw new AdminError(400, 'Send a settings object to merge, such as { "timing": { ... } }');
  for (const [group, values] of Object.entries(patch)) {
    // Own names only: "__proto__" or "constructor" must not find Object's own members.
    const rules = Object.hasOwn(SETTING_RULES, group) ? SETTING_RULES[group] : null;
    if (!rules) {
      throw new AdminError(400, `Unknown settings group "${group}" (known: ${Object.keys(SETTING_RULES).join(', ')})`);
    }
    if (!isRecord(values)) throw new AdminError(400, `${group} must be an object of settings`);
    for (const [name, value] of Object.entries(values)) {
      const rule = Object.hasOwn(rules, name) ? rules[name] : null;
      if (!rule) throw new AdminError(400, `Unknown setting ${group}.${name}`);
      if (!rule.test(value)) throw new AdminError(400, `${group}.${name} must be ${rule.what}`);
    }
  }
}
