import { useEffect } from 'react';
import { useAppSelector } from '../../store/hooks';
import { selectStudentId } from '../../store/selectors';
import preferencesApi, { type PreferencesApi } from './preferencesApi';
import { sendUnsent } from './unsentPreferences';

/**
 * Mounted once at the root: a preference change the server has not taken yet is sent again at
 * start (and at every sign-in) and whenever the connection comes back.
 */
export function useUnsentPreferencesResend(api: PreferencesApi = preferencesApi): void {
  const studentId = useAppSelector(selectStudentId);
  useEffect(() => {
    if (!studentId) return undefined;
    const resend = () => void sendUnsent(api, studentId);
    resend();
    window.addEventListener('online', resend);
    return () => window.removeEventListener('online', resend);
  }, [api, studentId]);
}
