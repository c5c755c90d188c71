// @vitest-environment node
import { buildExamRecord, examInfoInput, examReference, questionIdsForType, startRefusal, timeText } from './examInfo';
import type { ExamInfo } from './types';
import type { StudentRecord } from '../../store/types';

const examInfo = (category = 'INTERNAL'): ExamInfo => ({
  id: 'e1',
  name: 'first term',
  instructions: '<p>Read</p>',
  examCategory: category,
  cass: { id: 'ca', name: 'Exam' },
  term: { id: 't1', name: 'First' },
  settings: { access: { maxAttempts: 1 }, timing: { autoSubmitOnEnd: true } },
  types: [
    {
      id: 'ty1',
      type: 'objective',
      timeAllowed: 5400,
      settings: { navigation: { allowBackNavigation: false } },
      questions: [
        { id: 'p-math', paper: 'Paper 1', totalQuestions: 40, subject: { id: 'math', name: 'mathematics' } },
        { id: 'p-bio', paper: null, totalQuestions: 30, subject: { id: 'bio', name: 'biology' } },
        { id: 'p-eng', paper: 'Paper 1', totalQuestions: 50, subject: { id: 'eng', name: 'english' } },
      ],
    },
  ],
});

const pupil = { id: 'st1', subjects: [{ id: 'eng' }, { id: 'math' }], class: { class: { id: 'c1', class: 0 } } };

describe('examReference and examInfoInput', () => {
  const school = { activeExam: { id: 'internal' }, activeEntranceExam: { id: 'entrance' } };
  it.each([
    ['entrance exam wins', { school }, 'entrance'],
    ['internal exam alone', { school: { activeExam: { id: 'internal' } } }, 'internal'],
    ['walk-up candidate has none', { school: { id: 'sc1', name: 'S' } }, undefined],
    ['school kept as a bare id', { school: 'sc1' }, undefined],
  ])('%s', (_, student, id) => {
    expect(examReference(student as StudentRecord)?.id).toBe(id);
  });

  it('sends class index 0 and leaves absent members out', () => {
    expect(examInfoInput({ school, class: { class: { class: 0 } } })).toEqual({
      id: 'entrance',
      studentClass: 0,
      queryType: 'cbt',
    });
    expect(examInfoInput({ school: { id: 'sc1' } })).toEqual({ queryType: 'cbt' });
  });
});

describe('questionIdsForType', () => {
  it.each([
    ['enrolled pupil gets their subjects in server order', examInfo(), pupil, 'ty1', ['p-math', 'p-eng']],
    [
      'external candidate gets every paper',
      examInfo(),
      { id: 'x', isExternalCandidate: true },
      'ty1',
      ['p-math', 'p-bio', 'p-eng'],
    ],
    [
      'entrance exam gives every paper whatever the subjects',
      examInfo('ENTRANCE'),
      { id: 'st2', subjects: [{ id: 'art' }] },
      'ty1',
      ['p-math', 'p-bio', 'p-eng'],
    ],
    ['no registered subject under the type', examInfo(), { id: 'st3', subjects: [{ id: 'art' }] }, 'ty1', []],
    ['unknown type', examInfo(), pupil, 'nope', []],
    ['no type chosen', examInfo(), pupil, null, []],
  ])('%s', (_, exam, student, type, expected) => {
    expect(questionIdsForType(exam, type, student)).toEqual(expected);
  });
});

describe('timeText', () => {
  it.each([
    [5400, 'Time: 1 hrs 30 mins'],
    [0, 'Time: 0 hrs 0 mins'],
    [3599, 'Time: 0 hrs 59 mins'],
    [7260, 'Time: 2 hrs 1 mins'],
  ])('%i s → %s', (secs, text) => {
    expect(timeText(secs)).toBe(text);
  });
});

describe('startRefusal', () => {
  it.each([
    ['no type chosen', null, false, 1, ['p'], 'Select an exam to start'],
    ['exhausted with one attempt', 'ty1', true, 1, ['p'], 'You have already used your only attempt at this paper.'],
    ['exhausted with two attempts', 'ty1', true, 2, ['p'], 'You have already used all 2 attempts at this paper.'],
    [
      'exhausted is checked before subjects',
      'ty1',
      true,
      1,
      [],
      'You have already used your only attempt at this paper.',
    ],
    [
      'no subject under the type',
      'ty1',
      false,
      1,
      [],
      'You are not currently registered for any subjects under this paper type. Please contact your school administrator.',
    ],
    ['type gone from the exam', 'ty9', false, 1, ['p'], 'Could not find the selected exam type. Please try again.'],
    ['may start', 'ty1', false, 1, ['p'], null],
  ])('%s', (_, type, exhausted, max, ids, expected) => {
    expect(startRefusal(examInfo(), type, exhausted, max, ids)).toBe(expected);
  });
});

it('hands the briefing exactly the documented members, in order', () => {
  const exam = examInfo();
  const record = buildExamRecord(exam, exam.types![0], ['p-math']);
  expect(Object.keys(record)).toEqual([
    'name',
    'instructions',
    'examId',
    'type',
    'examTypeId',
    'typeSettings',
    'cass',
    'term',
    'settings',
    'questionIds',
  ]);
  expect(record).toMatchObject({
    examId: 'e1',
    type: 'objective',
    examTypeId: 'ty1',
    typeSettings: exam.types![0].settings,
    settings: exam.settings,
  });
});
