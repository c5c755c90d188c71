import { useEffect } from 'react';
import { useAppDispatch, useAppSelector, useAppStore } from '../../store/hooks';
import { selectStudentId } from '../../store/selectors';
import leftAnswersApi, { type LeftAnswersApi } from './leftAnswersApi';
import { sendLeftAnswers } from './sendLeftAnswers';

/** Once per signed-in student on the screen that uses it: answers left unsent go out (see sendLeftAnswers). */
export function useLeftAnswers(api: LeftAnswersApi = leftAnswersApi): void {
  const studentId = useAppSelector(selectStudentId);
  const dispatch = useAppDispatch();
  const store = useAppStore();
  useEffect(() => {
    if (!studentId) return;
    void sendLeftAnswers(store.getState, dispatch, api);
  }, [api, dispatch, store, studentId]);
}
