import { fireEvent, screen } from '@testing-library/react';
import { makeStore, type AppStore } from '../../store/Store';
import { setResponse, setResult } from '../../store/ExamStore';
import { STORAGE_KEYS } from '../../store/storageKeys';
import type { ResultRecord } from '../../store/types';
import { paper, emptyResponses } from '../../test/fixtures';
import { mountPracticeScreen, storageNow, storeWithRealExam } from '../../test/practiceKit';
import { startPractice } from '../practice/practiceRun';
import { scorePractice } from '../practice/scorePractice';
import { PRACTICE_QUESTIONS, tutorialRecords } from '../practice/practiceExam';
import PracticeResult from './PracticeResult';

const BACKUP = STORAGE_KEYS.examBackupBeforePractice;

/** A tutorial run with two right answers handed in, over a real exam in progress. */
function afterTutorial(store: AppStore = storeWithRealExam()) {
  startPractice(store.dispatch, store.getState().exam, tutorialRecords());
  const [q1, q2] = PRACTICE_QUESTIONS;
  store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response: q1.answer }));
  store.dispatch(setResponse({ subject: 0, section: 0, question: 1, response: q2.answer }));
  store.dispatch(setResult(scorePractice(store.getState().exam.responses)));
  return store;
}

const SCORED: ResultRecord = {
  grades: [{ id: 'practice', subject: { name: 'Mathematics' }, percentage: 33.33, totalPoints: 3, totalQuestions: 3 }],
  responses: [
    {
      id: 'a',
      question: '<p>2 + 2?</p>',
      studentAnswer: '4',
      correctAnswer: '4',
      isCorrect: true,
      explanation: '<p>Count on.</p>',
    },
    { id: 'b', question: '<p>3 × 3?</p>', studentAnswer: '6', correctAnswer: '9', isCorrect: false },
    { id: 'c', question: '<p>Half of 8?</p>', studentAnswer: null, correctAnswer: '4', isCorrect: false },
  ],
  timeTaken: 40,
};

function afterGeneratedRun(result: ResultRecord = SCORED) {
  const store = storeWithRealExam();
  const questions = paper([[3]]);
  startPractice(store.dispatch, store.getState().exam, {
    exam: {
      name: 'Mathematics practice',
      practiceMode: true,
      practiceKind: 'generated',
      subjectId: 'maths',
      time: 180,
    },
    questions,
    responses: emptyResponses(questions),
  });
  store.dispatch(setResult(result));
  return store;
}

const mount = (store: AppStore) => mountPracticeScreen(store, '/practice-result', <PracticeResult />, '/exam');

describe('the practice result', () => {
  it('shows the tutorial score with no review, and "Exit" puts the real exam back exactly', () => {
    const store = storeWithRealExam();
    const before = storageNow();
    mount(afterTutorial(store));
    expect(screen.getByText('Practice exam — nothing was saved')).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Practice complete' })).toBeInTheDocument();
    expect(screen.getByText('67%')).toBeInTheDocument();
    expect(document.querySelector('.practice-review-card')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Exit' }));
    expect(screen.getByRole('button', { name: 'at /dashboard' })).toBeInTheDocument();
    expect(storageNow()).toEqual(before);
    expect(localStorage.getItem(BACKUP)).toBeNull();
    // Replaced: Back does not return to the practice result.
    fireEvent.click(screen.getByRole('button', { name: 'at /dashboard' }));
    expect(screen.getByRole('button', { name: 'at /exam' })).toBeInTheDocument();
  });

  it('"Exit" with no real exam behind the practice empties the exam records', () => {
    const store = afterTutorial(makeStore());
    mount(store);
    fireEvent.click(screen.getByRole('button', { name: 'Exit' }));
    expect(store.getState().exam).toMatchObject({ exam: {}, questions: [], responses: [], time: 0, result: [] });
    expect(storageNow()).toEqual({});
  });

  it('"Try practice again" after the tutorial seeds it afresh and keeps the backup of the real exam', () => {
    const store = afterTutorial();
    const backup = localStorage.getItem(BACKUP);
    mount(store);
    fireEvent.click(screen.getByRole('button', { name: 'Try practice again' }));
    expect(screen.getByRole('button', { name: 'at /exam' })).toBeInTheDocument();
    expect(store.getState().exam.responses[0][0].map((r) => r.answer)).toEqual([null, null, null]);
    expect(store.getState().exam.time).toBe(900);
    expect(localStorage.getItem(BACKUP)).toBe(backup);
  });

  it('reviews a generated run: right, wrong and unanswered questions', () => {
    mount(afterGeneratedRun());
    expect(screen.getByText('33.33%')).toBeInTheDocument();
    const cards = Array.from(document.querySelectorAll('.practice-review-card'));
    expect(cards.map((c) => c.className.replace('practice-review-card ', ''))).toEqual([
      'practice-review-card-correct',
      'practice-review-card-incorrect',
      'practice-review-card-incorrect',
    ]);
    const rows = cards.map((c) =>
      Array.from(c.querySelectorAll('.practice-review-row')).map((r) => r.textContent?.replace(/\s+/g, ' ')),
    );
    expect(rows).toEqual([
      ['Your answer:4'],
      ['Your answer:6', 'Correct answer:9'],
      ['Your answer:(no answer)', 'Correct answer:4'],
    ]);
    expect(cards[0].querySelector('.practice-review-explanation')).toHaveTextContent('Count on.');
  });

  it('"Try practice again" after a generated run opens a new setup', () => {
    mount(afterGeneratedRun());
    fireEvent.click(screen.getByRole('button', { name: 'Try practice again' }));
    expect(screen.getByRole('button', { name: 'at /practice-setup' })).toBeInTheDocument();
  });

  it('shows a dash for a result without grades', () => {
    mount(afterGeneratedRun({ responses: [] }));
    expect(screen.getByText('—')).toBeInTheDocument();
  });

  it('sends a store holding a real exam to the dashboard and leaves it alone', () => {
    const store = storeWithRealExam();
    const before = storageNow();
    mount(store);
    expect(screen.getByRole('button', { name: 'at /dashboard' })).toBeInTheDocument();
    expect(storageNow()).toEqual(before);
  });
});
