import { act, fireEvent, screen, within } from '@testing-library/react';
import { Route, Routes } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import Exam from '../Exam';
import { makeStore } from '../../../store/Store';
import { setResponse } from '../../../store/ExamStore';
import type { LoginApi } from '../../login/loginApi';
import { paper } from '../../../test/fixtures';
import { renderWithProviders } from '../../../test/renderWithProviders';
import { fakeApi, permanent, quietPreferencesApi, storeExam, wait } from '../../../test/examTestKit';
import { SIGN_IN_TO_HAND_IN } from './signInExpiry';
import { ASK_AGAIN_AFTER_MS } from './useSignInAgain';
import { notThisStudent } from '../../student/signIn/signInAgainTexts';

const EXPIRED = () => permanent('Your sign-in has expired. Please sign out and sign in again.', 'UNAUTHENTICATED');
const ADA = { id: 'stu-1', studentId: 'ZS-100', firstName: 'ada', lastName: 'obi' };

function signInApi(replyStudent: Record<string, unknown> = ADA) {
  const api: LoginApi = {
    studentLogin: vi.fn(async () => ({ token: 'fresh-token', student: replyStudent })),
    redeemExamCode: vi.fn(async () => ({ token: 'fresh-token', student: replyStudent, examMeta: { name: 'other' } })),
  };
  return api;
}

function mount(login: LoginApi, student: Record<string, unknown> = ADA) {
  storeExam(paper([[2]]));
  localStorage.setItem('student', JSON.stringify(student));
  localStorage.setItem('token', 'old-token');
  const server = fakeApi();
  const store = makeStore();
  renderWithProviders(
    <Routes>
      <Route
        path="/exam"
        element={<Exam api={server.api} signInApi={login} preferencesApi={quietPreferencesApi().api} />}
      />
      <Route path="/result" element={<p>result screen</p>} />
    </Routes>,
    { store, route: '/exam' },
  );
  const answer = (response: string) =>
    act(() => void store.dispatch(setResponse({ subject: 0, section: 0, question: 0, response })));
  return { ...server, store, answer };
}

const prompt = () => screen.queryByRole('alertdialog', { name: 'Sign in again' });

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('a sign-in that expires during the paper', () => {
  it('asks the student to sign in again; meanwhile nothing is sent and the answers wait; then the saves go on', async () => {
    const login = signInApi();
    const { sent, outcomes, store, answer } = mount(login);
    outcomes.save.push(EXPIRED());
    answer('B');
    await wait(4000);
    expect(prompt()).not.toBeNull();
    // The prompt is the message: no notice tells the student to sign out.
    expect(store.getState().notification.message ?? '').not.toMatch(/sign out/i);
    expect(within(prompt()!).getByText(/Student ID ZS-100/)).toBeInTheDocument();

    // Later answers and saves wait on this computer; nothing goes out to be refused again.
    fireEvent.click(screen.getByRole('button', { name: 'Not now' }));
    expect(prompt()).toBeNull();
    answer('<p>A</p>');
    await wait(60_000);
    expect(sent.save).toHaveLength(1);
    expect(prompt()).toBeNull(); // left alone for a while
    await wait(ASK_AGAIN_AFTER_MS);
    expect(sent.save).toHaveLength(1);
    expect(prompt()).not.toBeNull(); // then asked again by the saves that could not go

    fireEvent.change(within(prompt()!).getByLabelText('Password'), { target: { value: 'secret' } });
    fireEvent.click(within(prompt()!).getByRole('button', { name: 'Sign in' }));
    await wait(0);
    expect(login.studentLogin).toHaveBeenCalledWith('ZS-100', 'secret');
    expect(localStorage.getItem('token')).toBe('fresh-token');
    expect(prompt()).toBeNull();
    expect(sent.save).toHaveLength(2);
    expect(sent.save[1].responses[0].answer).toBe('<p>A</p>');
    expect(store.getState().exam.isDirty).toBe(false);
  });

  it.each([
    ['another student', { ...ADA, id: 'stu-2', firstName: 'tunde', lastName: 'bello' }],
    ['a reply without a student', {}],
  ])('refuses %s: the paper stays with its own student and the old sign-in', async (_label, other) => {
    const login = signInApi(other);
    const { sent, outcomes, answer } = mount(login);
    outcomes.save.push(EXPIRED());
    answer('B');
    await wait(4000);
    fireEvent.change(within(prompt()!).getByLabelText('Password'), { target: { value: 'secret' } });
    fireEvent.click(within(prompt()!).getByRole('button', { name: 'Sign in' }));
    await wait(0);
    expect(within(prompt()!).getByRole('alert')).toHaveTextContent(notThisStudent('Ada Obi'));
    expect(localStorage.getItem('token')).toBe('old-token');
    await wait(60_000);
    expect(sent.save).toHaveLength(1);
  });

  it("an exam-code candidate signs in again with the code and the names they gave; the paper's record stays", async () => {
    const candidate = {
      id: 'stu-1',
      studentId: 'EXT-ABCD',
      firstName: 'ngozi',
      lastName: 'eze',
      isExternalCandidate: true,
    };
    const login = signInApi(candidate);
    const { outcomes, store, answer } = mount(login, candidate);
    outcomes.save.push(EXPIRED());
    answer('B');
    await wait(4000);
    fireEvent.change(within(prompt()!).getByLabelText('Exam Code'), { target: { value: 'ABCD' } });
    fireEvent.click(within(prompt()!).getByRole('button', { name: 'Sign in' }));
    await wait(0);
    expect(login.redeemExamCode).toHaveBeenCalledWith({
      code: 'ABCD',
      firstName: 'ngozi',
      lastName: 'eze',
      isResuming: true,
    });
    expect(prompt()).toBeNull();
    expect(store.getState().exam.exam).toMatchObject({ name: 'mock exam', sessionId: 'sess-1' });
  });

  it('a hand-in refused for it says so on the dialog, and is sent again once signed in', async () => {
    const login = signInApi();
    const { sent, outcomes, store } = mount(login);
    outcomes.submit.push(EXPIRED());
    fireEvent.click(document.querySelector('.exam-sidebar-submit')!);
    fireEvent.click(
      within(document.querySelector('.message-card') as HTMLElement).getByRole('button', { name: 'Submit' }),
    );
    await wait(0);
    expect(sent.submit).toHaveLength(1);
    expect(store.getState().status).toMatchObject({ message: SIGN_IN_TO_HAND_IN, type: 'error' });
    expect(prompt()).not.toBeNull();
    // The prompt is the cover on top: the dialog behind it cannot be reached until it goes.
    expect(prompt()!.closest('[inert]')).toBeNull();
    expect(document.querySelector('.message-card')!.closest('[inert]')).not.toBeNull();
    expect(prompt()!.contains(document.activeElement)).toBe(true);
    // No countdown sends it again behind the prompt.
    await wait(120_000);
    expect(sent.submit).toHaveLength(1);

    fireEvent.change(within(prompt()!).getByLabelText('Password'), { target: { value: 'secret' } });
    fireEvent.click(within(prompt()!).getByRole('button', { name: 'Sign in' }));
    await wait(0);
    expect(sent.submit).toHaveLength(2);
    expect(screen.getByText('result screen')).toBeInTheDocument();
  });
});
