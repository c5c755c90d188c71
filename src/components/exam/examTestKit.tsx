// Shared set-up for the exam screen's component tests: a stored exam, a stand-in for the
// server calls that records what was sent, and the screen mounted on its route.
import { act } from '@testing-library/react';
import { Route, Routes } from 'react-router-dom';
import { vi } from 'vitest';
import { isPermanentGraphQLError } from '../query/client';
import { renderWithProviders } from '../../test/renderWithProviders';
import { makeStore } from '../../store/Store';
import type { ExamRecord, SubjectBlock } from '../../store/types';
import type { ExamApi } from './examApi';
import { emptyResponses } from './logic/fixtures';
import Exam from './Exam';
import type { PracticeScorer } from './tutorialPractice';

export const transient = () => Object.assign(new Error('Failed to fetch'), { graphQLErrors: [] });
export const permanent = (message: string, code = 'FORBIDDEN') =>
  Object.assign(new Error(message), { graphQLErrors: [{ message, extensions: { code } }] });

type Outcome = 'ok' | Error | Promise<unknown>;

export function fakeApi() {
  const sent = {
    save: [] as any[],
    submit: [] as any[],
    score: [] as any[],
    flag: [] as any[],
    keepAlive: [] as any[],
  };
  const outcomes = { save: [] as Outcome[], submit: [] as Outcome[], score: [] as Outcome[], flag: [] as Outcome[] };
  const answer = (kind: keyof typeof outcomes, reply: unknown) => {
    const next = outcomes[kind].shift() ?? 'ok';
    if (next === 'ok') return Promise.resolve(reply);
    if (next instanceof Error) return Promise.reject(next);
    return next;
  };
  const api: ExamApi = {
    saveExamSession: vi.fn((input) => (sent.save.push(structuredClone(input)), answer('save', { id: 'sess' }))),
    submitResponse: vi.fn(
      (input) => (
        sent.submit.push(structuredClone(input)),
        answer('submit', { grades: [{ id: 'g' }], review: [], timeTaken: 1 }) as any
      ),
    ),
    scorePracticeExam: vi.fn(
      (input) => (
        sent.score.push(structuredClone(input)),
        answer('score', { grades: [{ id: 'p' }], responses: [], timeTaken: 1 }) as any
      ),
    ),
    flagQuestion: vi.fn((input) => (sent.flag.push(structuredClone(input)), answer('flag', { success: true }))),
    sendKeepAliveSave: vi.fn((input) => void sent.keepAlive.push(structuredClone(input))),
    isPermanentError: isPermanentGraphQLError,
  };
  return { api, sent, outcomes };
}

export function storeExam(questions: SubjectBlock[], exam: Partial<ExamRecord> = {}, time = 300) {
  const record: ExamRecord = {
    name: 'mock exam',
    type: 'first term',
    sessionId: 'sess-1',
    initialTime: time,
    time,
    ...exam,
  };
  localStorage.setItem('exam', JSON.stringify(record));
  localStorage.setItem('questions', JSON.stringify(questions));
  localStorage.setItem('responses', JSON.stringify(emptyResponses(questions)));
  localStorage.setItem('time', JSON.stringify(time));
  localStorage.setItem(
    'student',
    JSON.stringify({ id: 'stu-1', firstName: 'ada', lastName: 'obi', school: { name: 'zama high' } }),
  );
}

export function mountExam(api: ExamApi, scorePractice?: PracticeScorer | null) {
  const store = makeStore();
  return renderWithProviders(
    <Routes>
      <Route path="/exam" element={<Exam api={api} scorePractice={scorePractice} />} />
      <Route path="/result" element={<p>result screen</p>} />
      <Route path="/practice-result" element={<p>practice result screen</p>} />
    </Routes>,
    { store, route: '/exam' },
  );
}

/** Advances fake time and lets the promises settled meanwhile run. */
export const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
