// The demo school the reference exam server seeds (accounts are described in exam-server/README.md).
// @ts-expect-error -- plain JavaScript module of the exam server (no type declarations)
import { DEMO as SEED_DEMO } from '../../exam-server/src/seed.js';

/** What signing in asks for. */
export interface Credentials {
  studentId: string;
  password: string;
}

export interface DemoStudent extends Credentials {
  id: string;
  firstName: string;
  lastName: string;
  hasSeenExamGuide: boolean;
}

/** The demo seed: accounts (ada, tunde, chioma, musa, grace, emeka), exams, papers, exam codes. */
export const DEMO = SEED_DEMO as {
  school: { id: string; name: string };
  system: string;
  classNames: string[];
  students: Record<'ada' | 'tunde' | 'chioma' | 'musa' | 'grace' | 'emeka', DemoStudent>;
  exams: {
    internal: { id: string; name: string; types: { objective: string; theory: string } };
    entrance: { id: string; name: string; types: { entrance: string } };
  };
  papers: Record<
    'objectiveMaths' | 'objectiveEnglish' | 'objectivePhysics' | 'theoryMaths' | 'theoryEnglish' | 'entrance',
    string
  >;
  subjects: Record<'maths' | 'english' | 'physics' | 'biology' | 'entrance', string>;
  examCode: string;
  spareExamCodes: string[];
  history: Record<'released' | 'scheduled' | 'manual' | 'scoreHidden' | 'answersHidden', string>;
};
