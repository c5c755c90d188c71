/**
 * How long a notice of each kind stays before it dismisses itself; other kinds stay until replaced.
 * "info" is drawn too: it is how the answer editor says why a paste or a drop was refused,
 * and a refusal the student never sees looks like a broken editor.
 */
export const NOTICE_DISMISS_MS: Readonly<Record<string, number>> = { success: 5000, info: 5000, error: 10000 };
