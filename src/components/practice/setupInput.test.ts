// @vitest-environment node
import { buildGenerateInput, parseTopics, readQuestionCount, type SetupForm } from './setupInput';

describe('parseTopics', () => {
  it.each([
    ['', []],
    ['   ', []],
    ['fractions, algebra, ,', ['fractions', 'algebra']],
    ['fractions\nalgebra\r\ngeometry', ['fractions', 'algebra', 'geometry']],
    [' word problems ,,  ratio ', ['word problems', 'ratio']],
  ])('%j gives %j', (text, topics) => {
    expect(parseTopics(text)).toEqual(topics);
  });
});

describe('readQuestionCount', () => {
  it.each([
    ['10', 10],
    ['  7', 7],
    ['12abc', 12],
    ['1.5', 1],
    ['-3', -3],
    ['', null],
    ['abc', null],
  ])('%j reads as %j', (text, count) => {
    expect(readQuestionCount(text)).toBe(count);
  });
});

describe('buildGenerateInput', () => {
  const form = (change: Partial<SetupForm> = {}): SetupForm => ({
    subjectId: 'maths',
    questionCount: '10',
    timed: true,
    topics: '',
    className: '',
    ...change,
  });

  it.each([
    ['no subject, before the count is looked at', { subjectId: '', questionCount: '' }, 'Select a subject.'],
    ['an empty count', { questionCount: '' }, 'Number of questions must be between 1 and 100.'],
    ['0 questions', { questionCount: '0' }, 'Number of questions must be between 1 and 100.'],
    ['101 questions', { questionCount: '101' }, 'Number of questions must be between 1 and 100.'],
  ])('refuses %s', (_what, change, error) => {
    expect(buildGenerateInput(form(change))).toEqual({ error });
  });

  it.each([
    ['the plain form: no topics, no class', {}, { subjectId: 'maths', numberOfQuestions: 10, timed: true }],
    [
      '1 question, untimed',
      { questionCount: '1', timed: false },
      { subjectId: 'maths', numberOfQuestions: 1, timed: false },
    ],
    [
      '100 questions with topics and a chosen class',
      { questionCount: '100', topics: 'fractions, algebra, ,', className: 'JSS 3' },
      {
        subjectId: 'maths',
        numberOfQuestions: 100,
        timed: true,
        topics: ['fractions', 'algebra'],
        classFilterName: 'JSS 3',
      },
    ],
  ])('sends %s', (_what, change, input) => {
    expect(buildGenerateInput(form(change))).toEqual({ input });
  });
});
