import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { useAppDispatch, useStoreReader } from '../../store/hooks';
import { selectExamSlice } from '../../store/selectors';
import { PracticeStartError, startPractice } from './practiceRun';
import { tutorialRecords } from './practiceExam';
import { PracticeRefusal } from './PracticeRefusal';
import '../styles/practice/Practice.css';

export const PREPARING_TEXT = 'Preparing your practice exam…';

/** `/practice`: seeds the interface tutorial once per visit and moves on to the exam screen. */
export function PracticeExamEntry() {
  const dispatch = useAppDispatch();
  const read = useStoreReader();
  const navigate = useNavigate();
  const started = useRef(false);
  const [refusal, setRefusal] = useState<string | null>(null);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    try {
      startPractice(dispatch, read(selectExamSlice), tutorialRecords());
    } catch (error) {
      if (!(error instanceof PracticeStartError)) throw error;
      setRefusal(error.message);
      return;
    }
    // Replaced: Back from the exam screen must not land here and seed the tutorial again.
    navigate('/exam', { replace: true });
  }, [dispatch, navigate, read]);

  return (
    <main className="practice-page practice-entry">
      {refusal ? <PracticeRefusal message={refusal} /> : <p className="practice-entry-preparing">{PREPARING_TEXT}</p>}
    </main>
  );
}

export default PracticeExamEntry;
