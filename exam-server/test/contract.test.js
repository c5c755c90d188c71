// Every document the page sends validates unchanged against this server's schema.
import fs from 'node:fs';
import { buildSchema, validate } from 'graphql';
import { describe, expect, it } from 'vitest';
import * as operations from '../../src/components/query/operations.ts';

const schema = buildSchema(fs.readFileSync(new URL('../src/schema.graphql', import.meta.url), 'utf8'));

const NAMES = [
  'STUDENT_LOGIN', 'REDEEM_EXAM_CODE', 'EXAM_INFO', 'EXISTING_SESSION', 'START_EXAM_SESSION', 'EXAM_QUESTIONS',
  'BEGIN_EXAM_SESSION', 'SAVE_EXAM_SESSION', 'SUBMIT_RESPONSE', 'SCORE_PRACTICE_EXAM', 'REPORT_VIOLATION',
  'FLAG_QUESTION', 'EXISTING_SESSION_RESYNC', 'MY_EXAM_PREFERENCES', 'UPDATE_MY_EXAM_PREFERENCES',
  'GENERATE_PRACTICE_EXAM', 'CANONICAL_CLASS_NAMES', 'MY_EXAM_RESULTS', 'MY_EXAM_RESULT', 'DISMISS_EXAM_GUIDE',
];

describe('client operation documents', () => {
  it.each(NAMES)('%s validates against the schema', (name) => {
    const doc = operations[name];
    expect(doc?.kind, `${name} is not exported as a document`).toBe('Document');
    expect(validate(schema, doc).map((e) => e.message)).toEqual([]);
  });

  it('has both existingSession forms under one operation name', () => {
    const nameOf = (doc) => doc.definitions[0].name.value;
    expect(nameOf(operations.EXISTING_SESSION)).toBe('existingSession');
    expect(nameOf(operations.EXISTING_SESSION_RESYNC)).toBe('existingSession');
  });
});
