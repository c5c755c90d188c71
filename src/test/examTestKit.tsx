// Shared set-up for the exam screen's component tests: a stored exam, a stand-in for the
// screen's server door that records what was sent, and the screen mounted on its route.
import { act } from '@testing-library/react';
import { Route, Routes } from 'react-router-dom';
import { vi } from 'vitest';
import type { SaveExamSessionInput } from '../components/query/saveInput';
import type { ExamApi, FlagInput, ScorePracticeInput, ViolationInput } from '../components/exam/examApi';
import type { SubmitInput } from '../components/exam/logic/payload';
import Exam from '../components/exam/Exam';
import type { PreferencesApi } from '../components/preferences/preferencesApi';
import type { PreferencesPatch } from '../components/preferences/examPreferences';
import type { PracticeScorer } from '../components/exam/tutorialPractice';
import { makeStore } from '../store/Store';
import { examPreferencesKey } from '../store/storageKeys';
import type { ExamRecord, ResultRecord, SubjectBlock } from '../store/types';
import { emptyResponses } from './fixtures';
import { renderWithProviders } from './renderWithProviders';

export { permanent, transient } from './failures';

type Outcome = 'ok' | Error | Promise<unknown>;

/**
 * A stand-in for the exam screen's server door. `sent` keeps a copy of every input; each call
 * takes the next of its `outcomes` ('ok' by default, an Error to fail, a promise to hold).
 */
export function fakeApi() {
  const sent = {
    save: [] as SaveExamSessionInput[],
    submit: [] as SubmitInput[],
    score: [] as ScorePracticeInput[],
    flag: [] as FlagInput[],
    violations: [] as ViolationInput[],
    keepAlive: [] as SaveExamSessionInput[],
  };
  const outcomes = { save: [] as Outcome[], submit: [] as Outcome[], score: [] as Outcome[], flag: [] as Outcome[] };
  const answer = <T,>(kind: keyof typeof outcomes, reply: T): Promise<T> => {
    const next = outcomes[kind].shift() ?? 'ok';
    if (next === 'ok') return Promise.resolve(reply);
    if (next instanceof Error) return Promise.reject(next);
    return next as Promise<T>;
  };
  const submitted: ResultRecord = { grades: [{ id: 'g' }], review: [], timeTaken: 1 };
  const scored: ResultRecord = { grades: [{ id: 'p' }], responses: [], timeTaken: 1 };
  const api: ExamApi = {
    saveExamSession: vi.fn((input) => (sent.save.push(structuredClone(input)), answer('save', { id: 'sess' }))),
    submitResponse: vi.fn((input) => (sent.submit.push(structuredClone(input)), answer('submit', submitted))),
    scorePracticeExam: vi.fn((input) => (sent.score.push(structuredClone(input)), answer('score', scored))),
    flagQuestion: vi.fn((input) => (sent.flag.push(structuredClone(input)), answer('flag', { success: true }))),
    reportViolation: vi.fn(async (input) => {
      sent.violations.push(structuredClone(input));
      return { violations: sent.violations.length, autoSubmitted: false };
    }),
    resyncSession: vi.fn(async () => null),
    resumeSession: vi.fn(async () => null),
    sendKeepAliveSave: vi.fn((input) => void sent.keepAlive.push(structuredClone(input))),
  };
  return { api, sent, outcomes };
}

/**
 * Stores an exam being sat by student stu-1. Moving on after an answer is off unless `preferences`
 * say otherwise, so a test moves by hand unless it is about moving on.
 */
export function storeExam(
  questions: SubjectBlock[],
  exam: Partial<ExamRecord> = {},
  time = 300,
  preferences: PreferencesPatch = { autoAdvance: false },
) {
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
  localStorage.setItem(examPreferencesKey('stu-1'), JSON.stringify(preferences));
}

/**
 * A stand-in for the preferences' server door: the server never answers a fetch (the screen
 * keeps this computer's values) and takes every change, which `saved` records.
 */
export function quietPreferencesApi() {
  const saved: PreferencesPatch[] = [];
  const api: PreferencesApi = {
    watch: () => () => undefined,
    save: vi.fn(async (patch: PreferencesPatch) => {
      saved.push({ ...patch });
      return null;
    }),
  };
  return { api, saved };
}

export function mountExam(
  api: ExamApi,
  scorePractice?: PracticeScorer | null,
  preferencesApi: PreferencesApi = quietPreferencesApi().api,
) {
  const store = makeStore();
  return renderWithProviders(
    <Routes>
      <Route path="/exam" element={<Exam api={api} scorePractice={scorePractice} preferencesApi={preferencesApi} />} />
      <Route path="/result" element={<p>result screen</p>} />
      <Route path="/dashboard" element={<p>dashboard</p>} />
      <Route path="/practice-result" element={<p>practice result screen</p>} />
    </Routes>,
    { store, route: '/exam' },
  );
}

/** Advances fake time and lets the promises settled meanwhile run. */
export const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
