/** How long a notice of each kind stays before it dismisses itself; other kinds stay until replaced. */
export const NOTICE_DISMISS_MS: Readonly<Record<string, number>> = { success: 5000, error: 10000 };
