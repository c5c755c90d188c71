// @vitest-environment node
// Every document the page sends must be accepted unchanged by the reference exam
// server's schema, and the keep-alive save must send the same operation.
import { describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { buildSchema, parse, print, validate, type OperationDefinitionNode } from 'graphql';
import { ALL_OPERATIONS, SAVE_EXAM_SESSION } from '../../src/components/query/operations';
import { KEEP_ALIVE_SAVE_QUERY } from '../../src/components/query/client';

const schema = buildSchema(
  readFileSync(fileURLToPath(new URL('../../exam-server/src/schema.graphql', import.meta.url)), 'utf8'),
);

const operationOf = (doc: { definitions: readonly unknown[] }) => doc.definitions[0] as OperationDefinitionNode;

describe('operation documents against the exam server schema', () => {
  it.each(Object.entries(ALL_OPERATIONS))('%s validates', (_name, doc) => {
    expect(validate(schema, doc).map((e) => e.message)).toEqual([]);
    expect(doc.definitions).toHaveLength(1);
  });

  it('the keep-alive save text is the saveExamSession document and validates', () => {
    const keepAlive = parse(KEEP_ALIVE_SAVE_QUERY);
    expect(validate(schema, keepAlive)).toEqual([]);
    expect(print(keepAlive)).toBe(print(SAVE_EXAM_SESSION));
  });

  it('uses the catalogue operation names, the two existingSession forms sharing one', () => {
    const names = Object.values(ALL_OPERATIONS).map((doc) => operationOf(doc).name?.value);
    expect(names).toEqual([
      'studentLogin', 'redeemExamCode', 'exam', 'existingSession', 'startExamSession', 'examQuestions',
      'beginExamSession', 'saveExamSession', 'submitResponse', 'scorePracticeExam', 'reportViolation',
      'flagQuestion', 'existingSession', 'MyExamPreferences', 'UpdateMyExamPreferences',
      'generatePracticeExam', 'canonicalClassNames', 'MyExamResults', 'MyExamResult', 'dismissExamGuide',
    ]);
  });
});
