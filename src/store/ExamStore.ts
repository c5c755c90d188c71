import { createSlice, isDraft, original, type PayloadAction } from '@reduxjs/toolkit';
import { safeParseLocalStorage } from '../helpers/SafeJSONParse';
import { EXAM_KEYS, STORAGE_KEYS, type ExamKey } from './storageKeys';
import { setItemMakingRoom } from './storageRoom';
import { writeTogether } from './writeTogether';
import type { ExamRecord, ResponseList, ResultRecord, StoredResult, SubjectBlock } from './types';

export interface ExamState {
  exam: ExamRecord | null;
  questions: SubjectBlock[];
  responses: ResponseList;
  time: number | undefined;
  result: StoredResult;
  paused: boolean;
  isDirty: boolean;
  lastSyncedAt: number | null;
}

export function loadExamState(): ExamState {
  return {
    exam: safeParseLocalStorage<ExamRecord | null>(STORAGE_KEYS.exam, {}),
    questions: safeParseLocalStorage<SubjectBlock[]>(STORAGE_KEYS.questions, []),
    responses: safeParseLocalStorage<ResponseList>(STORAGE_KEYS.responses, []),
    time: safeParseLocalStorage<number>(STORAGE_KEYS.time, 0),
    result: safeParseLocalStorage<StoredResult>(STORAGE_KEYS.result, []),
    paused: false,
    isDirty: false,
    lastSyncedAt: null,
  };
}

// JSON.stringify(undefined) is undefined, which local storage keeps as the text
// "undefined"; the safe reader drops it at the next start (time then starts at 0).
// The paper's records come before the student's notes when storage is full.
const save = (key: string, value: unknown) => setItemMakingRoom(key, JSON.stringify(value) as string);

/** A whole paper's records, put in place together (practice in, the real exam back). */
export interface ExamRecords {
  exam: ExamRecord | null;
  questions: SubjectBlock[];
  responses: ResponseList;
  /** Seconds remaining; left out, the exam record's own `time`, as `setExam` does. */
  time?: number;
  /** Left out, the stored result stays as it is. */
  result?: StoredResult;
  /** Keys to leave absent from local storage (their fields still take the values given). */
  absentKeys?: readonly ExamKey[];
}

export interface SetResponsePayload {
  subject: number;
  section: number;
  question: number;
  response: string | null;
}

const examSlice = createSlice({
  name: 'exam',
  initialState: loadExamState,
  reducers: {
    setExam(state, action: PayloadAction<ExamRecord>) {
      save(STORAGE_KEYS.exam, action.payload);
      save(STORAGE_KEYS.time, action.payload?.time);
      state.exam = action.payload;
      state.time = action.payload?.time;
    },
    setExamQuestions(state, action: PayloadAction<SubjectBlock[]>) {
      save(STORAGE_KEYS.questions, action.payload);
      state.questions = action.payload;
    },
    setResponses(state, action: PayloadAction<ResponseList>) {
      save(STORAGE_KEYS.responses, action.payload);
      state.responses = action.payload;
    },
    setResponse(state, action: PayloadAction<SetResponsePayload>) {
      const { subject, section, question, response } = action.payload;
      // Work on the plain list: walking the draft would wrap every entry in a proxy.
      const list: ResponseList = isDraft(state.responses) ? original(state.responses)! : state.responses;
      const entry = Array.isArray(list) ? list[subject]?.[section]?.[question] : undefined;
      if (!entry || typeof entry !== 'object') {
        throw new RangeError(`setResponse: no answer slot at ${subject}/${section}/${question}`);
      }
      const next = list.map((s, si) =>
        si !== subject
          ? s
          : s.map((k, ki) =>
              ki !== section ? k : k.map((e, qi) => (qi !== question ? e : { ...e, answer: response })),
            ),
      );
      // Written before the slice changes: a refused write fails the action and the
      // reducer's draft is thrown away, so slice and storage stay as they were.
      save(STORAGE_KEYS.responses, next);
      state.responses = next;
      state.isDirty = true;
    },
    setTimeLeft(state, action: PayloadAction<number>) {
      save(STORAGE_KEYS.time, action.payload);
      state.time = action.payload;
    },
    setResult(state, action: PayloadAction<ResultRecord>) {
      save(STORAGE_KEYS.result, action.payload);
      state.result = action.payload;
    },
    /**
     * The exam record, questions, responses, time and (when given) result in one step. Either
     * every key is written or, when storage refuses one, none is and the action fails: the slice
     * never holds one paper's record with another paper's answers.
     */
    replaceExamRecords(state, action: PayloadAction<ExamRecords>) {
      const { absentKeys = [], ...records } = action.payload;
      const fields: Partial<Pick<ExamState, ExamKey>> = {
        exam: records.exam,
        questions: records.questions,
        responses: records.responses,
        time: 'time' in records ? records.time : records.exam?.time,
        ...(records.result !== undefined ? { result: records.result } : {}),
      };
      writeTogether(
        (Object.keys(fields) as ExamKey[]).map((key) => [
          STORAGE_KEYS[key],
          absentKeys.includes(key) ? null : (JSON.stringify(fields[key]) as string),
        ]),
      );
      // Marks about the records replaced: the new ones start as after a reload.
      Object.assign(state, fields, { paused: false, isDirty: false, lastSyncedAt: null });
    },
    setPaused(state, action: PayloadAction<boolean>) {
      state.paused = action.payload;
    },
    setDirty(state, action: PayloadAction<boolean>) {
      state.isDirty = action.payload;
    },
    setLastSyncedAt(state, action: PayloadAction<number | null>) {
      state.lastSyncedAt = action.payload;
    },
    resetExam() {
      for (const key of EXAM_KEYS) localStorage.removeItem(key);
      return {
        exam: {},
        questions: [],
        responses: [],
        time: 0,
        result: [],
        paused: false,
        isDirty: false,
        lastSyncedAt: null,
      };
    },
  },
});

export const {
  setExam,
  setExamQuestions,
  setResponses,
  setResponse,
  setTimeLeft,
  setResult,
  replaceExamRecords,
  setPaused,
  setDirty,
  setLastSyncedAt,
  resetExam,
} = examSlice.actions;
export default examSlice.reducer;
