import { createSlice, type PayloadAction } from '@reduxjs/toolkit';

export interface NotificationState {
  result: string;
  message: string;
  notify: boolean;
}

const initialState: NotificationState = { result: '', message: '', notify: false };

const notificationSlice = createSlice({
  name: 'notification',
  initialState,
  reducers: {
    setNotification(state, action: PayloadAction<{ result: string; message: string }>) {
      state.notify = true;
      state.result = action.payload.result;
      state.message = action.payload.message;
    },
    resetNotification() {
      return { ...initialState };
    },
  },
});

export const { setNotification, resetNotification } = notificationSlice.actions;
export default notificationSlice.reducer;
