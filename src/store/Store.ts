import { combineReducers, configureStore } from '@reduxjs/toolkit';
import exam from './ExamStore';
import student from './StudentStore';
import status from './PortalStore';
import notification from './NotificationStore';
import { keepUnsent } from './keepUnsent';
import { answerNotStored } from './answerNotStored';
import { answerListWrite } from './answerListWrite';

const rootReducer = combineReducers({ exam, student, status, notification });

export type RootState = ReturnType<typeof rootReducer>;

/** A store filled from local storage (or from `preloadedState`, for tests). */
export function makeStore(preloadedState?: Partial<RootState>) {
  return configureStore({
    reducer: rootReducer,
    preloadedState,
    // Records are plain JSON; the default checks only slow down every answer.
    middleware: (getDefault) =>
      getDefault({ serializableCheck: false, immutableCheck: false }).concat(
        answerNotStored,
        keepUnsent,
        answerListWrite,
      ),
  });
}

export type AppStore = ReturnType<typeof makeStore>;
export type AppDispatch = AppStore['dispatch'];

let pageStore: AppStore | null = null;

/** The page's one store, created on first use (before the root is drawn). */
export function getStore(): AppStore {
  if (!pageStore) pageStore = makeStore();
  return pageStore;
}
