import type { Section, SubjectBlock } from '../../../store/types';
import { randomSource, type RandomSource } from './mulberry32';
import { shuffleQuestionOptions } from './optionRule';
import { shuffleList } from './shuffleList';

export interface ShuffleSwitches {
  subjects: boolean;
  sections: boolean;
  questions: boolean;
  options: boolean;
}

const list = <T>(value: T[] | null | undefined): T[] => (Array.isArray(value) ? value : []);

/**
 * Reorders papers, sections, questions and options from one seed. The question source is drawn
 * from in reading order (paper list, then each paper's section list followed by its sections'
 * question lists); options have their own source (seed + 1) so turning option shuffling on or off
 * never moves a question. Only list order changes; every record is copied, none is altered.
 */
export function shuffleContent(
  content: readonly SubjectBlock[],
  switches: ShuffleSwitches,
  seed: number | null | undefined,
): SubjectBlock[] {
  const questionSource = randomSource(seed);
  const optionSource = randomSource(typeof seed === 'number' ? seed + 1 : seed);
  return shuffleContentWith(content, switches, questionSource, optionSource);
}

/** The content shuffle with the two sources given (see `shuffleContent`). */
export function shuffleContentWith(
  content: readonly SubjectBlock[],
  switches: ShuffleSwitches,
  questionSource: RandomSource,
  optionSource: RandomSource,
): SubjectBlock[] {
  const papers = switches.subjects
    ? shuffleList(list(content as SubjectBlock[]), questionSource)
    : list(content as SubjectBlock[]);
  return papers.map((paper) => {
    if (!Array.isArray(paper.sections)) return { ...paper };
    const sections = switches.sections ? shuffleList(paper.sections, questionSource) : paper.sections;
    return {
      ...paper,
      sections: sections.map((section): Section => {
        if (!Array.isArray(section.questions)) return { ...section };
        let questions = switches.questions ? shuffleList(section.questions, questionSource) : section.questions.slice();
        if (switches.options) questions = questions.map((q) => shuffleQuestionOptions(q, optionSource));
        return { ...section, questions };
      }),
    };
  });
}
