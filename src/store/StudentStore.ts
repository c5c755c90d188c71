import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { safeParseLocalStorage } from '../helpers/SafeJSONParse';
import { claimScratchWork } from './scratchOwner';
import { STORAGE_KEYS } from './storageKeys';
import { unsentAnswersKeys } from './unsentAnswers';
import type { StudentRecord } from './types';

export interface StudentState {
  student: StudentRecord | null;
}

const studentSlice = createSlice({
  name: 'student',
  initialState: (): StudentState => ({
    student: safeParseLocalStorage<StudentRecord | null>(STORAGE_KEYS.student, {}),
  }),
  reducers: {
    /** Signing in as another student first removes the previous one's calculator and notes. */
    setStudent(state, action: PayloadAction<StudentRecord>) {
      claimScratchWork(action.payload?.id);
      localStorage.setItem(STORAGE_KEYS.student, JSON.stringify(action.payload));
      state.student = action.payload;
    },
    /**
     * Clears the page's entire local storage, not only the student, but for answers that have
     * not reached the server yet: those stay, under their student and session, until they do.
     */
    logout(state) {
      const kept = unsentAnswersKeys().map((key) => [key, localStorage.getItem(key)] as const);
      localStorage.clear();
      for (const [key, text] of kept) if (text !== null) localStorage.setItem(key, text);
      state.student = {};
    },
  },
});

export const { setStudent, logout } = studentSlice.actions;
export default studentSlice.reducer;
