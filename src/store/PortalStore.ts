import { createSlice, type PayloadAction } from '@reduxjs/toolkit';

// The blocking status dialog. `retries` counts every setStatus in the page's life.
export interface StatusState {
  message: string;
  notify: boolean;
  retries: number;
  type: string;
}

const initialState: StatusState = { message: '', notify: false, retries: 0, type: '' };

const statusSlice = createSlice({
  name: 'status',
  initialState,
  reducers: {
    setStatus(state, action: PayloadAction<{ message: string; type: string }>) {
      state.notify = true;
      state.message = action.payload.message;
      state.type = action.payload.type;
      state.retries += 1;
    },
    resetStatus(state) {
      state.message = '';
      state.type = '';
      state.notify = false;
    },
  },
});

export const { setStatus, resetStatus } = statusSlice.actions;
export default statusSlice.reducer;
