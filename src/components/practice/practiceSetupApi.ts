// The practice setup's only door to the server: compiling a practice paper and the class names
// of the chooser, in one object so the screen can be driven by a stand-in in tests.
import { client } from '../query/client';
import { CANONICAL_CLASS_NAMES, CANONICAL_CLASS_NAMES_OPTIONS, GENERATE_PRACTICE_EXAM } from '../query/operations';
import type { ExamRecord, SubjectBlock } from '../../store/types';
import type { GeneratePracticeInput } from './setupInput';

/** The education system whose class names the chooser offers. */
export const CLASS_SYSTEM = 'Nigerian System';

export interface GeneratedPractice {
  examMeta: ExamRecord;
  questions: SubjectBlock[];
}

export interface PracticeSetupApi {
  /**
   * A compiled practice paper. A reply that is not marked as practice, or has no name or no
   * question list, is refused (a failure without a message): the exam screen would otherwise
   * treat it as a real exam and hand it in.
   */
  generatePracticeExam(input: GeneratePracticeInput): Promise<GeneratedPractice>;
  canonicalClassNames(): Promise<string[]>;
}

function isPracticePaper(reply: Partial<GeneratedPractice> | null | undefined): reply is GeneratedPractice {
  const meta = reply?.examMeta;
  return Boolean(meta?.name) && meta?.practiceMode === true && Array.isArray(reply?.questions);
}

export const practiceSetupApi: PracticeSetupApi = {
  async generatePracticeExam(input) {
    const { data } = await client.mutate<{ generatePracticeExam?: GeneratedPractice | null }>({
      mutation: GENERATE_PRACTICE_EXAM,
      variables: { input },
    });
    const reply = data?.generatePracticeExam;
    if (!isPracticePaper(reply)) throw new Error('');
    return reply;
  },
  async canonicalClassNames() {
    const { data } = await client.query<{ canonicalClassNames?: string[] | null }>({
      query: CANONICAL_CLASS_NAMES,
      variables: { system: CLASS_SYSTEM },
      ...CANONICAL_CLASS_NAMES_OPTIONS,
    });
    return (data?.canonicalClassNames ?? []).filter((name): name is string => typeof name === 'string');
  },
};

export default practiceSetupApi;
