import { fireEvent, screen } from '@testing-library/react';
import { makeStore } from '../../store/Store';
import { STORAGE_KEYS } from '../../store/storageKeys';
import { fillStorage } from '../../test/fillStorage';
import { mountPracticeScreen, storageNow, storeWithRealExam } from '../../test/practiceKit';
import { NO_ROOM_FOR_BACKUP } from './practiceRun';
import PracticeExamEntry from './PracticeExamEntry';

describe('the tutorial entry', () => {
  it('backs up the real exam, seeds the tutorial and replaces itself with the exam screen', () => {
    const store = storeWithRealExam();
    const real = store.getState().exam;
    mountPracticeScreen(store, '/practice', <PracticeExamEntry />);

    expect(screen.getByRole('button', { name: 'at /exam' })).toBeInTheDocument();
    expect(store.getState().exam.exam).toMatchObject({ name: 'Practice Exam', practiceMode: true, time: 900 });
    expect(store.getState().exam.responses[0][0].map((r) => r.answer)).toEqual([null, null, null]);
    expect(JSON.parse(localStorage.getItem(STORAGE_KEYS.examBackupBeforePractice)!).exam).toEqual(real.exam);
    // Back from the exam screen goes where the student came from, not to /practice.
    fireEvent.click(screen.getByRole('button', { name: 'at /exam' }));
    expect(screen.getByRole('button', { name: 'at /dashboard' })).toBeInTheDocument();
  });

  it('without a real exam, seeds the tutorial and writes no backup', () => {
    const store = makeStore();
    mountPracticeScreen(store, '/practice', <PracticeExamEntry />);
    expect(store.getState().exam.exam?.name).toBe('Practice Exam');
    expect(localStorage.getItem(STORAGE_KEYS.examBackupBeforePractice)).toBeNull();
  });

  it('says why when the backup cannot be written, changes nothing, and leads back', () => {
    const store = storeWithRealExam();
    const real = store.getState().exam;
    fillStorage();
    const before = storageNow();
    mountPracticeScreen(store, '/practice', <PracticeExamEntry />);

    expect(screen.getByRole('alert')).toHaveTextContent(NO_ROOM_FOR_BACKUP);
    expect(store.getState().exam).toBe(real);
    expect(storageNow()).toEqual(before);
    const back = screen.getByRole('button', { name: 'Back to dashboard' });
    expect(back).toHaveFocus();
    fireEvent.click(back);
    expect(screen.getByRole('button', { name: 'at /dashboard' })).toBeInTheDocument();
  });
});
