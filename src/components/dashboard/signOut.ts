import { newNotification } from '../helpers/newNotification';
import { setNotification } from '../../store/NotificationStore';
import { resetExam } from '../../store/ExamStore';
import { logout } from '../../store/StudentStore';
import type { AppDispatch } from '../../store/Store';
import signOutApi, { type SignOutApi } from './signOutApi';

export const LOGGED_OUT_MESSAGE = 'Logged out successfully';

export interface SignOutDeps {
  navigate: (path: string) => void;
  dispatch: AppDispatch;
  /** The client's part; a stand-in only in tests. */
  api?: SignOutApi;
}

/**
 * Forgets everything the page holds locally and returns to the sign-in screen. The
 * server is told nothing: a started session stays as it is and the live channel
 * stays connected.
 */
export async function signOut({ navigate, dispatch, api = signOutApi }: SignOutDeps): Promise<void> {
  navigate('/');
  api.handleLogout();
  dispatch(logout());
  dispatch(resetExam());
  try {
    await api.resetApolloCache();
  } catch (error) {
    // resetApolloCache logs its own failures; this only guards a replacement that throws.
    console.error('Error resetting the cache:', error);
  }
  dispatch(setNotification(newNotification('success', LOGGED_OUT_MESSAGE)));
}
