import type { ExamRecord } from '../../../store/types';

/** The kinds of violation the server counts, sent exactly as written here. */
export const VIOLATION_TYPES = {
  tabSwitch: 'tab_switch',
  focusLoss: 'focus_loss',
  copyPaste: 'copy_paste',
  exitedFullscreen: 'exited_fullscreen',
} as const;

export type ViolationType = (typeof VIOLATION_TYPES)[keyof typeof VIOLATION_TYPES];

export interface SecuritySettings {
  preventTabSwitch: boolean;
  trackFocusLoss: boolean;
  preventCopyPaste: boolean;
  fullscreenMode: boolean;
}

/**
 * The watches a paper asks for. Only the exam-wide `settings.security` counts (a paper type
 * cannot override it), and a flag that is absent is off. `maxViolations` and
 * `autoSubmitOnViolation` are the server's business.
 */
export function readSecuritySettings(exam: ExamRecord | null | undefined): SecuritySettings {
  const security = exam?.settings?.security;
  const on = (name: keyof SecuritySettings) => Boolean(security && typeof security === 'object' && security[name]);
  return {
    preventTabSwitch: on('preventTabSwitch'),
    trackFocusLoss: on('trackFocusLoss'),
    preventCopyPaste: on('preventCopyPaste'),
    fullscreenMode: on('fullscreenMode'),
  };
}

/** What hiding the page counts as: a tab switch wins over a focus loss; null when not watched. */
export function hiddenPageViolation(settings: SecuritySettings): ViolationType | null {
  if (settings.preventTabSwitch) return VIOLATION_TYPES.tabSwitch;
  if (settings.trackFocusLoss) return VIOLATION_TYPES.focusLoss;
  return null;
}

/** Ctrl+Shift+I opens the web view's inspector; it is cancelled whatever the settings. */
export function isInspectorShortcut(event: Pick<KeyboardEvent, 'ctrlKey' | 'shiftKey' | 'key'>): boolean {
  return event.ctrlKey && event.shiftKey && typeof event.key === 'string' && event.key.toLowerCase() === 'i';
}

/**
 * Alt+Left and Alt+Right are the browser's Back and Forward. The exam screen has its own guard
 * against going back, but WebKit also hands these keys to a focused option button as plain
 * arrows, which would change the student's answer; they are cancelled whatever the settings.
 */
export function isHistoryShortcut(event: Pick<KeyboardEvent, 'altKey' | 'ctrlKey' | 'metaKey' | 'key'>): boolean {
  return event.altKey && !event.ctrlKey && !event.metaKey && (event.key === 'ArrowLeft' || event.key === 'ArrowRight');
}
