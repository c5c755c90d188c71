import type { ResponseList, ResultRecord } from '../../store/types';
import { scorePractice } from '../practice/scorePractice';

/** Scores the tutorial practice attempt on this machine from its nested responses. */
export type PracticeScorer = (responses: ResponseList) => ResultRecord;

/** The tutorial's local scorer; null (tests only) makes a tutorial hand-in say it cannot be scored. */
export const scoreTutorialPractice: PracticeScorer | null = scorePractice;
