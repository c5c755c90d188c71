import { useCallback, useEffect, useState } from 'react';
import { useLocation } from 'react-router-dom';
import { useAppDispatch, useAppSelector, useStoreReader } from '../../store/hooks';
import { setStudent } from '../../store/StudentStore';
import { selectStudent, selectStudentId } from '../../store/selectors';
import ExamGuide from './ExamGuide';
import guideApi, { type GuideApi } from './guideApi';
import { GUIDE_FREE_ROUTES, guideWanted } from './guideRule';

interface ExamGuideGateProps {
  api?: GuideApi;
}

/**
 * Mounted once beside the routes: decides when the guide shows. The rule is applied when the
 * gate mounts and whenever the signed-in student changes, never on other changes of the record.
 * The guide never covers the paper: reaching the exam screen (a reload or a return mid-exam)
 * puts it away without recording anything.
 */
export function ExamGuideGate({ api = guideApi }: ExamGuideGateProps) {
  const dispatch = useAppDispatch();
  const read = useStoreReader();
  const studentId = useAppSelector(selectStudentId);
  const { pathname } = useLocation();
  const [visible, setVisible] = useState(false);
  const onPaper = GUIDE_FREE_ROUTES.includes(pathname);

  useEffect(() => {
    setVisible(guideWanted(read(selectStudent)));
  }, [read, studentId]);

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

  return visible && !onPaper ? <ExamGuide onDismiss={dismiss} /> : null;
}

export default ExamGuideGate;
