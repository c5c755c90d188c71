// Every document the page sends is accepted unchanged by this server's schema, under the
// agreed operation names, and the keep-alive save sends the same operation.
import fs from 'node:fs';
import { buildSchema, parse, print, validate } from 'graphql';
import { describe, expect, it } from 'vitest';
import { ALL_OPERATIONS, SAVE_EXAM_SESSION } from '../../src/components/query/operations.ts';
import { KEEP_ALIVE_SAVE_QUERY } from '../../src/components/query/client.ts';

const schema = buildSchema(fs.readFileSync(new URL('../src/schema.graphql', import.meta.url), 'utf8'));
const nameOf = (doc) => doc.definitions[0].name?.value;

describe('client operation documents', () => {
  it.each(Object.entries(ALL_OPERATIONS))('%s validates against the schema', (_name, doc) => {
    expect(doc.definitions).toHaveLength(1);
    expect(validate(schema, doc).map((e) => e.message)).toEqual([]);
  });

  it('the keep-alive save text is the saveExamSession document and validates', () => {
    const keepAlive = parse(KEEP_ALIVE_SAVE_QUERY);
    expect(validate(schema, keepAlive)).toEqual([]);
    expect(print(keepAlive)).toBe(print(SAVE_EXAM_SESSION));
  });

  it('uses the agreed operation names, the two existingSession forms sharing one', () => {
    expect(Object.values(ALL_OPERATIONS).map(nameOf)).toEqual([
      'studentLogin',
      'redeemExamCode',
      'exam',
      'existingSession',
      'startExamSession',
      'examQuestions',
      'beginExamSession',
      'saveExamSession',
      'submitResponse',
      'scorePracticeExam',
      'reportViolation',
      'flagQuestion',
      'existingSession',
      'MyExamPreferences',
      'UpdateMyExamPreferences',
      'generatePracticeExam',
      'canonicalClassNames',
      'MyExamResults',
      'MyExamResult',
      'dismissExamGuide',
    ]);
  });
});
