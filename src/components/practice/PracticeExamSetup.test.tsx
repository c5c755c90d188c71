import { act, fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { vi } from 'vitest';
import { makeStore } from '../../store/Store';
import { setStudent } from '../../store/StudentStore';
import { STORAGE_KEYS } from '../../store/storageKeys';
import { permanent, transient } from '../../test/failures';
import { paper } from '../../test/fixtures';
import { mountPracticeScreen, STUDENT, storageNow, storeWithRealExam } from '../../test/practiceKit';
import type { AppStore } from '../../store/Store';
import type { GeneratedPractice, PracticeSetupApi } from './practiceSetupApi';
import PracticeExamSetup from './PracticeExamSetup';
import { startPractice } from './practiceRun';
import { tutorialRecords } from './practiceExam';

const generated = (): GeneratedPractice => ({
  examMeta: {
    name: 'Mathematics practice',
    type: 'Practice',
    practiceMode: true,
    practiceKind: 'generated',
    subjectId: 'maths',
    timed: true,
    time: 180,
    initialTime: 180,
  },
  questions: paper([[3]]),
});

function fakeApi(reply: Promise<GeneratedPractice> | (() => Promise<GeneratedPractice>) = async () => generated()) {
  const api: PracticeSetupApi = {
    generatePracticeExam: vi.fn(typeof reply === 'function' ? reply : () => reply),
    canonicalClassNames: vi.fn(async () => ['JSS 1', 'JSS 2', 'JSS 3', 'SSS 1']),
  };
  return api;
}

function mount(store: AppStore, api: PracticeSetupApi) {
  return mountPracticeScreen(store, '/practice-setup', <PracticeExamSetup api={api} />);
}

const submit = () => fireEvent.click(screen.getByRole('button', { name: 'Generate practice exam' }));
const errorBox = () => screen.queryByRole('alert');

describe('the practice setup form', () => {
  it("starts with the first subject, 10 questions, timed, no topics and the student's own class", () => {
    const store = makeStore();
    store.dispatch(setStudent(STUDENT));
    mount(store, fakeApi());
    expect(screen.getByRole('heading', { name: 'Generate a practice exam' })).toBeInTheDocument();
    expect(screen.getByLabelText('Subject')).toHaveValue('maths');
    expect(screen.getByLabelText('Number of questions')).toHaveValue(10);
    expect(screen.getByRole('checkbox', { name: 'Timed' })).toBeChecked();
    expect(screen.getByLabelText('Topics (optional)')).toHaveValue('');
    expect(screen.getByText('Using your class — SSS 1')).toBeInTheDocument();
  });

  it.each([
    [
      'no registered subject (checked before the number)',
      { ...STUDENT, subjects: [], class: null },
      'Select a subject.',
    ],
    ['an empty number box', STUDENT, 'Number of questions must be between 1 and 100.'],
  ])('refuses to send with %s', (_what, student, error) => {
    const store = makeStore();
    store.dispatch(setStudent(student));
    const api = fakeApi();
    mount(store, api);
    fireEvent.change(screen.getByLabelText('Number of questions'), { target: { value: '' } });
    submit();
    expect(errorBox()?.textContent).toBe(error);
    expect(api.generatePracticeExam).not.toHaveBeenCalled();
  });

  it('offers "No subjects registered" and "your own class" when the record has neither', () => {
    const store = makeStore();
    store.dispatch(setStudent({ ...STUDENT, subjects: [], class: null }));
    mount(store, fakeApi());
    expect(within(screen.getByLabelText('Subject')).getByRole('option')).toHaveTextContent('No subjects registered');
    expect(screen.getByText('Using your own class')).toBeInTheDocument();
  });

  it('sends topics and a chosen class, backs up the real exam and opens the practice paper', async () => {
    const user = userEvent.setup();
    const store = storeWithRealExam();
    const real = store.getState().exam;
    let answer!: (paper: GeneratedPractice) => void;
    const api = fakeApi(new Promise((resolve) => (answer = resolve)));
    let giveNames!: (names: string[]) => void;
    vi.mocked(api.canonicalClassNames).mockReturnValue(new Promise((resolve) => (giveNames = resolve)));
    mount(store, api);

    await user.click(screen.getByRole('button', { name: 'Choose a different class' }));
    const chooser = screen.getByLabelText('Class');
    expect(chooser).toHaveFocus();
    expect(screen.getByText('Loading classes…')).toBeInTheDocument();
    await act(async () => giveNames(['JSS 1', 'JSS 2', 'JSS 3', 'SSS 1']));
    expect(await within(chooser).findByRole('option', { name: 'JSS 3' })).toBeInTheDocument();
    expect(screen.queryByText('Loading classes…')).toBeNull();
    expect(within(chooser).getAllByRole('option')[0]).toHaveTextContent('My class — SSS 1');
    await user.selectOptions(chooser, 'JSS 3');
    await user.selectOptions(screen.getByLabelText('Subject'), 'eng');
    await user.clear(screen.getByLabelText('Number of questions'));
    await user.type(screen.getByLabelText('Number of questions'), '3');
    await user.click(screen.getByRole('checkbox', { name: 'Timed' }));
    await user.type(screen.getByLabelText('Topics (optional)'), 'fractions, algebra, ,{Enter}');

    expect(api.generatePracticeExam).toHaveBeenCalledTimes(1);
    expect(api.generatePracticeExam).toHaveBeenCalledWith({
      subjectId: 'eng',
      numberOfQuestions: 3,
      timed: false,
      topics: ['fractions', 'algebra'],
      classFilterName: 'JSS 3',
    });
    expect(screen.getByRole('button', { name: 'Generating…' })).toBeDisabled();
    await user.keyboard('{Enter}'); // a second Enter while the first request runs sends nothing
    expect(api.generatePracticeExam).toHaveBeenCalledTimes(1);

    await act(async () => answer(generated()));
    expect(screen.getByRole('button', { name: 'at /exam' })).toBeInTheDocument();
    expect(store.getState().exam.exam).toEqual(generated().examMeta);
    expect(store.getState().exam.time).toBe(180);
    expect(store.getState().exam.responses[0][0]).toHaveLength(3);
    expect(JSON.parse(localStorage.getItem(STORAGE_KEYS.examBackupBeforePractice)!).exam).toEqual(real.exam);
    // A new history entry: Back from the exam screen returns to the form.
    await user.click(screen.getByRole('button', { name: 'at /exam' }));
    expect(screen.getByRole('heading', { name: 'Generate a practice exam' })).toBeInTheDocument();
  });

  it.each([
    [
      "the server's message",
      permanent('There are no practice questions in Mathematics on those topics yet.', 'NOT_FOUND'),
      'There are no practice questions in Mathematics on those topics yet.',
    ],
    ['a fall-back when the failure has none', new Error(''), 'Could not generate a practice exam.'],
    ['a connection failure as the client words it', transient(), 'Failed to fetch'],
  ])('a failed request shows %s, keeps the form and changes nothing', async (_what, failure, message) => {
    const user = userEvent.setup();
    const store = storeWithRealExam();
    const before = storageNow();
    const api = fakeApi(() => Promise.reject(failure));
    mount(store, api);
    await user.type(screen.getByLabelText('Topics (optional)'), 'algebra');
    submit();
    expect(await screen.findByRole('alert')).toHaveTextContent(message);
    expect(screen.getByLabelText('Topics (optional)')).toHaveValue('algebra');
    expect(screen.getByRole('button', { name: 'Generate practice exam' })).toBeEnabled();
    expect(storageNow()).toEqual(before);
  });

  it('a failed class list leaves only "My class", and the form still sends', async () => {
    const user = userEvent.setup();
    const store = storeWithRealExam();
    const api = fakeApi();
    vi.mocked(api.canonicalClassNames).mockRejectedValue(transient());
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    mount(store, api);
    await user.click(screen.getByRole('button', { name: 'Choose a different class' }));
    await vi.waitFor(() => expect(screen.queryByText('Loading classes…')).toBeNull());
    expect(
      within(screen.getByLabelText('Class'))
        .getAllByRole('option')
        .map((o) => o.textContent),
    ).toEqual(['My class — SSS 1']);
    submit();
    await screen.findByRole('button', { name: 'at /exam' });
    expect(api.generatePracticeExam).toHaveBeenCalledWith({ subjectId: 'maths', numberOfQuestions: 10, timed: true });
  });

  it('"Back to dashboard" after a finished practice run puts the real exam back', () => {
    const store = storeWithRealExam();
    const before = storageNow();
    startPractice(store.dispatch, store.getState().exam, tutorialRecords());
    mount(store, fakeApi());
    fireEvent.click(screen.getByRole('button', { name: 'Back to dashboard' }));
    expect(screen.getByRole('button', { name: 'at /dashboard' })).toBeInTheDocument();
    expect(storageNow()).toEqual(before);
  });
});
