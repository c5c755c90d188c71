import { useCallback, useEffect, useReducer, useState } from 'react';
import { useLocation } from 'react-router-dom';
import { useAppDispatch, useAppSelector, useStoreReader } from '../../store/hooks';
import { setStudent } from '../../store/StudentStore';
import { selectStudent, selectStudentId } from '../../store/selectors';
import guideApi, { type GuideApi } from './guideApi';
import { GUIDE_FREE_ROUTES, SIGN_IN_ROUTE, guideWanted } from './guideRule';
import { loadedExamGuide, loadExamGuide, loadExamGuideAtFirstInput } from './loadExamGuide';

interface ExamGuideGateProps {
  api?: GuideApi;
}

/**
 * Mounted once beside the routes: decides when the guide shows. The rule is applied when the
 * gate mounts, whenever the signed-in student changes and when a sign-in leaves the sign-in
 * screen, never on other changes of the record. It never shows on the sign-in screen, where the
 * stored record is not (yet) the student at the computer.
 * The guide never covers the paper: reaching the exam screen (a reload or a return mid-exam)
 * puts it away without recording anything. The guide itself is fetched at the page's first input
 * (a sign-in is typed before it can come back) or when a student who wants it is already here; it
 * shows once it has arrived.
 */
export function ExamGuideGate({ api = guideApi }: ExamGuideGateProps) {
  const dispatch = useAppDispatch();
  const read = useStoreReader();
  const studentId = useAppSelector(selectStudentId);
  const { pathname } = useLocation();
  const [visible, setVisible] = useState(false);
  // The guide arrives once for the page; this gate only needs to draw again when it does.
  const [, guideArrived] = useReducer((n: number) => n + 1, 0);
  const Guide = loadedExamGuide();
  const onPaper = GUIDE_FREE_ROUTES.includes(pathname);
  const onSignIn = pathname === SIGN_IN_ROUTE;

  useEffect(() => {
    setVisible(!onSignIn && guideWanted(read(selectStudent)));
  }, [read, studentId, onSignIn]);

  useEffect(() => (loadedExamGuide() ? undefined : loadExamGuideAtFirstInput()), []);

  useEffect(() => {
    if (!visible || Guide) return undefined;
    let live = true;
    loadExamGuide().then(
      () => {
        if (live) guideArrived();
      },
      (error: unknown) => {
        console.warn(
          '[ExamGuideGate] the guide could not be fetched:',
          error instanceof Error ? error.message : String(error),
        );
      },
    );
    return () => {
      live = false;
    };
  }, [visible, Guide]);

  useEffect(() => {
    if (onPaper) setVisible(false);
  }, [onPaper]);

  const dismiss = useCallback(() => {
    setVisible(false);
    const student = read(selectStudent);
    if (!student?.id || student.isExternalCandidate === true) return;
    dispatch(setStudent({ ...student, hasSeenExamGuide: true }));
    api.dismissExamGuide().catch((error: unknown) => {
      console.warn('[ExamGuideGate] dismissExamGuide failed:', error instanceof Error ? error.message : String(error));
    });
  }, [api, dispatch, read]);

  return visible && !onPaper && Guide ? <Guide onDismiss={dismiss} /> : null;
}

export default ExamGuideGate;
