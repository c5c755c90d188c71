import { createSlice, isDraft, original, type PayloadAction } from '@reduxjs/toolkit';
import { safeParseLocalStorage } from '../helpers/SafeJSONParse';
import { hasUnsavedAnswers, markChange, markOf, markSaved, readResponsesMark } from './responsesMark';
import { AnswerNotStored } from './answerNotStored';
import { readRecentAnswers, recentAnswersWith, withRecentAnswers } from './recentAnswers';
import { responsesText } from './responsesText';
import { EXAM_KEYS, STORAGE_KEYS, type ExamKey } from './storageKeys';
import { applyWrites, jsonText, type StorageWrite } from './storageWrites';
import type { ExamRecord, ExamRecords, ResponseList, ResponsesMark } from './types';
import type { ResultRecord, StoredResult, SubjectBlock } from './types';

export type { ExamRecords } from './types';

export interface ExamState {
  exam: ExamRecord | null;
  questions: SubjectBlock[];
  responses: ResponseList;
  /** Beside `responses`: their session, its time used when they last changed, and what is unsaved. */
  responsesMark: ResponsesMark | null;
  time: number | undefined;
  result: StoredResult;
  paused: boolean;
  isDirty: boolean;
  lastSyncedAt: number | null;
  /**
   * Set (in memory only) while the clock counts added time whose record storage refused: the
   * stored time then stays as it was with the stored record (see `extendTimeNotStored`).
   */
  extensionNotStored?: boolean;
}

export function loadExamState(): ExamState {
  const exam = safeParseLocalStorage<ExamRecord | null>(STORAGE_KEYS.exam, {});
  const responsesMark = readResponsesMark();
  return {
    exam,
    questions: safeParseLocalStorage<SubjectBlock[]>(STORAGE_KEYS.questions, []),
    // The list as last written whole, with the answers given since (see recentAnswers.ts).
    responses: withRecentAnswers(safeParseLocalStorage<ResponseList>(STORAGE_KEYS.responses, []), readRecentAnswers()),
    responsesMark,
    time: safeParseLocalStorage<number>(STORAGE_KEYS.time, 0),
    result: safeParseLocalStorage<StoredResult>(STORAGE_KEYS.result, []),
    paused: false,
    // Answers the server may not have survive a reload or a crash as unsaved, so they are sent.
    isDirty: hasUnsavedAnswers(responsesMark, exam),
    lastSyncedAt: null,
  };
}

// Each action writes its keys before it changes the slice, all of them or none: a refused
// write fails the action, the reducer's draft is thrown away, and slice and storage agree.
// The paper's records come before the student's notes when storage is full (see storageRoom).
const save = (key: string, value: unknown) => applyWrites([[key, jsonText(value)]]);

/** What of the responses the server lacks: the questions, their bases and change times. */
type Unsaved = Pick<ResponsesMark, 'changed' | 'base' | 'changedAt'>;

/** The mark of the responses as the slice holds them now, with the ids changed and unsaved. */
const markNow = (state: ExamState, unsaved: Unsaved) => markOf(state.exam, state.time, unsaved);

/** A whole answer list and its mark, written together (the list's text from its parts' kept texts). */
const writeResponses = (responses: ResponseList, mark: ResponsesMark) =>
  applyWrites([
    [STORAGE_KEYS.responses, responsesText(responses)],
    [STORAGE_KEYS.recentAnswers, null],
    [STORAGE_KEYS.responsesMark, jsonText(mark)],
  ]);

function storeResponses(state: ExamState, responses: ResponseList, unsaved: Unsaved) {
  const mark = markNow(state, unsaved);
  writeResponses(responses, mark);
  state.responses = responses;
  state.responsesMark = mark;
  state.isDirty = unsaved.changed.length > 0;
}

export interface SetResponsePayload {
  subject: number;
  section: number;
  question: number;
  response: string | null;
  /** When the student gave it, in wall-clock milliseconds; left out, now. */
  at?: number;
}

const examSlice = createSlice({
  name: 'exam',
  initialState: loadExamState,
  reducers: {
    setExam(state, action: PayloadAction<ExamRecord>) {
      applyWrites([
        [STORAGE_KEYS.exam, jsonText(action.payload)],
        [STORAGE_KEYS.time, jsonText(action.payload?.time)],
      ]);
      state.exam = action.payload;
      state.time = action.payload?.time;
      delete state.extensionNotStored;
    },
    /**
     * Added time whose exam record storage refused (full): the clock takes it all the same.
     * Storage keeps the record and the time from before it, a pair that agrees, and the time is
     * not stored again until a record is: a reload then gets the same extension once more from
     * the server's extra time; the seconds counted since are given back, never taken away.
     */
    extendTimeNotStored(state, action: PayloadAction<ExamRecord>) {
      state.exam = action.payload;
      state.time = action.payload?.time;
      state.extensionNotStored = true;
    },
    setExamQuestions(state, action: PayloadAction<SubjectBlock[]>) {
      save(STORAGE_KEYS.questions, action.payload);
      state.questions = action.payload;
    },
    /** A whole response list as the server holds it: saved. */
    setResponses(state, action: PayloadAction<ResponseList>) {
      storeResponses(state, action.payload, { changed: [] });
    },
    /**
     * The response list a session resumes with; `changed`: the questions whose answers the server
     * lacks, `base`: the server's answers to them as it sent them, `changedAt`: when each was
     * changed here, where that is known.
     */
    restoreResponses(state, action: PayloadAction<{ responses: ResponseList } & Unsaved>) {
      const { responses, ...unsaved } = action.payload;
      storeResponses(state, responses, unsaved);
    },
    setResponse(state, action: PayloadAction<SetResponsePayload>) {
      const { subject, section, question, response } = action.payload;
      const at = typeof action.payload.at === 'number' ? action.payload.at : Date.now();
      // Work on the plain list: walking the draft would wrap every entry in a proxy.
      const list: ResponseList = isDraft(state.responses) ? original(state.responses)! : state.responses;
      const entry = Array.isArray(list) ? list[subject]?.[section]?.[question] : undefined;
      if (!entry || typeof entry !== 'object') {
        throw new RangeError(`setResponse: no answer slot at ${subject}/${section}/${question}`);
      }
      const answered = { ...entry, answer: response };
      const next = list.map((s, si) =>
        si !== subject
          ? s
          : s.map((k, ki) => (ki !== section ? k : k.map((e, qi) => (qi !== question ? e : answered)))),
      );
      // The ids changed since the last confirmed save, of this session only, with the answer the
      // server held for each as this computer knew it and when each last changed here (written
      // with the answer: a reload still knows how long ago it was given).
      const sessionId = state.exam?.sessionId ? String(state.exam.sessionId) : null;
      const mark = markNow(state, markChange(state.responsesMark, sessionId, entry.id, entry.answer ?? null, at));
      // Stored before it is shown, among the recent answers (the whole list follows the frame:
      // answerListWrite.ts). Refused (storage full), the answer is not taken: the slice stays as
      // storage has it, and the store tells the student (see answerNotStored.ts).
      try {
        applyWrites([
          [STORAGE_KEYS.recentAnswers, recentAnswersWith([subject, section, question, answered])],
          [STORAGE_KEYS.responsesMark, jsonText(mark)],
        ]);
      } catch (error) {
        throw new AnswerNotStored(error);
      }
      state.responses = next;
      state.responsesMark = mark;
      state.isDirty = true;
    },
    /**
     * The clock never stops for storage: a refused write leaves the stored time behind (a reload
     * starts from that larger figure) and the count goes on in the store.
     */
    setTimeLeft(state, action: PayloadAction<number>) {
      if (!state.extensionNotStored) {
        try {
          save(STORAGE_KEYS.time, action.payload);
        } catch (error) {
          console.warn('Could not store the time left:', error);
        }
      }
      state.time = action.payload;
    },
    setResult(state, action: PayloadAction<ResultRecord>) {
      save(STORAGE_KEYS.result, action.payload);
      state.result = action.payload;
    },
    /**
     * The exam record, questions, responses with their mark, time and (when given) result in one
     * step. Either every key is written or, when storage refuses one, none is and the action
     * fails: the slice never holds one paper's record with another paper's answers.
     */
    replaceExamRecords(state, action: PayloadAction<ExamRecords>) {
      const { absentKeys = [], recentAnswers = [], ...records } = action.payload;
      const fields: Partial<Pick<ExamState, ExamKey>> = {
        exam: records.exam,
        questions: records.questions,
        responses: records.responses,
        responsesMark: records.responsesMark ?? null,
        time: 'time' in records ? records.time : records.exam?.time,
        ...(records.result !== undefined ? { result: records.result } : {}),
      };
      // The answer list's text is built from its parts, whose texts are kept for the answers to come.
      const text = (key: ExamKey) => (key === 'responses' ? responsesText(fields.responses) : jsonText(fields[key]));
      applyWrites([
        ...(Object.keys(fields) as ExamKey[]).map((key): StorageWrite => [
          STORAGE_KEYS[key],
          absentKeys.includes(key) || (key === 'responsesMark' && !fields.responsesMark) ? null : text(key),
        ]),
        [STORAGE_KEYS.recentAnswers, recentAnswers.length > 0 ? JSON.stringify(recentAnswers) : null],
      ]);
      // Marks about the records replaced: the new ones start as after a reload.
      Object.assign(state, fields, {
        responses: withRecentAnswers(records.responses, recentAnswers),
        paused: false,
        isDirty: hasUnsavedAnswers(fields.responsesMark ?? null, fields.exam),
        lastSyncedAt: null,
      });
      delete state.extensionNotStored;
    },
    /** No result: a paper handed in without a reply to keep (by the server) leaves none behind. */
    clearResult(state) {
      localStorage.removeItem(STORAGE_KEYS.result);
      state.result = [];
    },
    setPaused(state, action: PayloadAction<boolean>) {
      state.paused = action.payload;
    },
    /**
     * Unsaved (true) or saved (false). A save the server confirmed empties the mark's list of
     * changed answers too, in storage, so what a crash leaves behind says the same.
     */
    setDirty(state, action: PayloadAction<boolean>) {
      const current = state.responsesMark;
      if (!action.payload && current && current.changed.length > 0) {
        const { base: _saved, changedAt: _when, ...rest } = current;
        const mark = { ...rest, changed: [] };
        save(STORAGE_KEYS.responsesMark, mark);
        state.responsesMark = mark;
      }
      state.isDirty = action.payload;
    },
    /**
     * A save the server took: the answers it carried (`sent`, by question id) are saved. An answer
     * changed again while the save was on its way stays unsaved, so the next save carries it.
     */
    answersSaved(state, action: PayloadAction<{ sessionId: string; sent: Record<string, string | null> }>) {
      const { sessionId, sent } = action.payload;
      const current = state.responsesMark;
      if (!current || current.sessionId !== sessionId) {
        state.isDirty = false;
        return;
      }
      const list: ResponseList = isDraft(state.responses) ? original(state.responses)! : state.responses;
      const now = new Map<string, string | null>();
      for (const subject of Array.isArray(list) ? list : [])
        for (const section of subject ?? [])
          for (const e of section ?? []) if (e) now.set(String(e.id), e.answer ?? null);
      const changed = current.changed.filter((id) => !(id in sent) || sent[id] !== (now.get(id) ?? null));
      // An answer changed again while the save was on its way: the server holds what was sent.
      if (changed.length !== current.changed.length || changed.some((id) => id in sent)) {
        const { base: _before, changedAt: _when, ...rest } = current;
        const mark = { ...rest, ...markSaved(current, sent, changed) };
        save(STORAGE_KEYS.responsesMark, mark);
        state.responsesMark = mark;
      }
      state.isDirty = changed.length > 0;
    },
    setLastSyncedAt(state, action: PayloadAction<number | null>) {
      state.lastSyncedAt = action.payload;
    },
    resetExam() {
      for (const key of [...EXAM_KEYS, STORAGE_KEYS.recentAnswers]) localStorage.removeItem(key);
      return {
        exam: {},
        questions: [],
        responses: [],
        responsesMark: null,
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
  extendTimeNotStored,
  setExamQuestions,
  setResponses,
  restoreResponses,
  setResponse,
  setTimeLeft,
  setResult,
  replaceExamRecords,
  clearResult,
  setPaused,
  setDirty,
  answersSaved,
  setLastSyncedAt,
  resetExam,
} = examSlice.actions;
export default examSlice.reducer;
