import type { ResponseList, ResultRecord } from '../../store/types';

/** Scores the tutorial practice attempt on this machine from its nested responses. */
export type PracticeScorer = (responses: ResponseList) => ResultRecord;

/**
 * The tutorial's local scorer. The practice store's `scorePractice` goes here once it exists
 * (`export const scoreTutorialPractice: PracticeScorer | null = scorePractice;`); until then a
 * tutorial hand-in shows that it cannot be scored and keeps the answers.
 */
export const scoreTutorialPractice: PracticeScorer | null = null;
