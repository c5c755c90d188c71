// @vitest-environment node
import { canShuffleOptions, shuffleQuestionOptions } from './optionRule';

const q = (options: any, questionType = 'MCQ') => ({ id: 'q', question: '?', options, questionType });

describe('option rule', () => {
  it.each([
    ['three plain options', ['Lagos', 'Abuja', 'Kano'], 'MCQ', true],
    ['exactly two options', ['Yes', 'No'], 'MCQ', false],
    ['a missing list', undefined, 'MCQ', false],
    ['TRUE_FALSE with three options', ['True', 'False', 'Maybe'], 'TRUE_FALSE', false],
    ['None of these', ['2', '3', 'None of these'], 'MCQ', false],
    ['all of the above, lower case', ['2', '3', 'all of the above'], 'MCQ', false],
    ['Neither of them', ['2', '3', 'Neither of them'], 'MCQ', false],
    ['a bare "Both" with spaces around', ['2', '3', '  Both '], 'MCQ', false],
    ['bold All followed by of the above', ['2', '3', '<b>All</b>of the above'], 'MCQ', false],
    ['the words on two lines', ['2', '3', 'All\nabove'], 'MCQ', true],
    ['"all" inside another word', ['small', 'football above', 'x'], 'MCQ', true],
    ['"all" without a later reference', ['All birds fly', 'Some fish swim', 'x'], 'MCQ', true],
    ['a missing option among three', ['a', null, 'c'], 'MCQ', true],
  ])('%s → shuffle %s', (_name, options, type, expected) => {
    expect(canShuffleOptions(q(options, type))).toBe(expected);
  });

  it('uses no draw when the options must stay', () => {
    let draws = 0;
    const question = q(['1', '2', 'None of these']);
    expect(shuffleQuestionOptions(question, () => (draws++, 0))).toBe(question);
    expect(draws).toBe(0);
  });
});
