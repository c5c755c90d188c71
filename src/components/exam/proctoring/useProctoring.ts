import { useEffect, useMemo, useRef } from 'react';
import { useNavigate } from 'react-router-dom';
import { useAppDispatch, useAppSelector, useStoreReader } from '../../../store/hooks';
import { selectExam, selectSessionId } from '../../../store/selectors';
import type { ExamApi } from '../examApi';
import { hostWindow, type HostWindow } from '../../../host/hostWindow';
import { useLeaveWatch } from './useLeaveWatch';
import { createViolationRecorder } from './recordViolation';
import { fullscreenChangeEvent, fullscreenElement, requestPageFullscreen } from './fullscreen';
import {
  VIOLATION_TYPES,
  hiddenPageViolation,
  isHistoryShortcut,
  isInspectorShortcut,
  readSecuritySettings,
} from './securitySettings';

export type ViolationReporter = ExamApi['reportViolation'];

/**
 * Watches the paper's security rules while the exam screen is shown: leaving the exam window,
 * copy/cut/paste and the context menu, leaving full screen, and the inspector shortcut.
 * Every watch is removed when the screen is left or its setting is switched off. Violations
 * are reported through the screen's server door.
 *
 * Leaving is what the host sees of its window (the keyboard going to another program, the
 * window minimised or hidden) together with the page's visibility: inside the host the page's
 * own blur and focus cannot tell another program from a popup of the web view, and a window
 * covered by another stays "visible". In a plain browser only the visibility is watched.
 */
export function useProctoring(
  api: Pick<ExamApi, 'reportViolation'>,
  saveAnswers?: () => Promise<void>,
  host: HostWindow = hostWindow,
) {
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const read = useStoreReader();
  const exam = useAppSelector(selectExam);
  const violationsRef = useRef(0);
  const activeRef = useRef(true);
  const reportRef = useRef(api.reportViolation);
  reportRef.current = api.reportViolation;
  const navigateRef = useRef(navigate);
  navigateRef.current = navigate;
  const saveRef = useRef(saveAnswers);
  saveRef.current = saveAnswers;

  const recordViolation = useMemo(
    () =>
      createViolationRecorder({
        countRef: violationsRef,
        getSessionId: () => read(selectSessionId),
        isActive: () => activeRef.current,
        dispatch,
        navigate: (path) => navigateRef.current(path),
        report: (input) => reportRef.current(input),
        saveFirst: () => saveRef.current?.() ?? Promise.resolve(),
      }),
    [dispatch, read],
  );

  const security = readSecuritySettings(exam);
  const hiddenType = hiddenPageViolation(security);
  const { preventCopyPaste, fullscreenMode } = security;

  useEffect(() => {
    activeRef.current = true;
    // Cancelled whatever the settings: the web view's inspector, and Back and Forward (which
    // would also move a focused option button's choice).
    const onKeyDown = (event: KeyboardEvent) => {
      if (isInspectorShortcut(event) || isHistoryShortcut(event)) event.preventDefault();
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => {
      activeRef.current = false;
      window.removeEventListener('keydown', onKeyDown, true);
    };
  }, []);

  useLeaveWatch(hiddenType, recordViolation, host);

  useEffect(() => {
    if (!preventCopyPaste) return undefined;
    // Captured at the window, before any element sees the event: the answer editor and the
    // notes pad handle clipboard events themselves and would otherwise copy or insert anyway.
    const onClipboard = (event: Event) => {
      event.preventDefault();
      event.stopPropagation();
      void recordViolation(VIOLATION_TYPES.copyPaste);
    };
    const onContextMenu = (event: Event) => event.preventDefault();
    const clipboardEvents = ['copy', 'cut', 'paste'] as const;
    for (const name of clipboardEvents) window.addEventListener(name, onClipboard, true);
    window.addEventListener('contextmenu', onContextMenu, true);
    return () => {
      for (const name of clipboardEvents) window.removeEventListener(name, onClipboard, true);
      window.removeEventListener('contextmenu', onContextMenu, true);
    };
  }, [preventCopyPaste, recordViolation]);

  useEffect(() => {
    if (!fullscreenMode) return undefined;
    const change = fullscreenChangeEvent();
    const onChange = () => {
      if (fullscreenElement()) return;
      void recordViolation(VIOLATION_TYPES.exitedFullscreen);
      requestPageFullscreen();
    };
    document.addEventListener(change, onChange);
    requestPageFullscreen();
    return () => document.removeEventListener(change, onChange);
  }, [fullscreenMode, recordViolation]);

  return { recordViolation, violationsRef };
}

export default useProctoring;
