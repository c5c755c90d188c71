import { useEffect, useRef, useState, type FormEvent } from 'react';
import { useNavigate } from 'react-router-dom';
import { useAppDispatch } from '../../store/hooks';
import { setNotification } from '../../store/NotificationStore';
import { setStudent } from '../../store/StudentStore';
import { setExam } from '../../store/ExamStore';
import { storeToken } from '../../store/token';
import { newNotification } from '../helpers/newNotification';
import { useRunningVersion } from '../hooks/useRunningVersion';
import Portal from '../portal/Portal';
import logo from '../../assets/logo.png';
import StudentLoginForm from './StudentLoginForm';
import ExamCodeForm from './ExamCodeForm';
import { CODE_FIELDS, STUDENT_FIELDS, useLoginFields } from './loginFields';
import { INVALID_CODE_MESSAGE, codeFormIsValid, formIsValid, type LoginMode } from './loginRules';
import loginApi, { type LoginApi } from './loginApi';
import '../styles/login/Login.css';

export const LOGIN_MESSAGES = {
  loading: 'Logging in...',
  success: 'Login successful',
  // Only for a failure that carries no text of its own.
  fallback: 'Could not log in. Please try again.',
} as const;

const failureText = (error: unknown, fallback: string) => {
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === 'string' && message ? message : fallback;
};

interface LoginProps {
  /** The server calls; a stand-in only in tests. */
  api?: LoginApi;
}

/** The sign-in screen: student ID and password, or a one-time exam code. */
export function Login({ api = loginApi }: LoginProps) {
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const [mode, setMode] = useState<LoginMode>('student');
  const version = useRunningVersion();

  const fields = useLoginFields();
  const { studentId, password, code, codeFirstName, codeLastName } = fields.values;
  const [isResuming, setIsResuming] = useState(false);
  const [redeeming, setRedeeming] = useState(false);

  // Replies after the screen was left, or after an earlier reply already signed the
  // student in, change nothing.
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  const enter = (token: string) => {
    live.current = false;
    storeToken(token);
  };

  const submitStudent = (event: FormEvent) => {
    event.preventDefault();
    fields.touchAll(STUDENT_FIELDS);
    if (!formIsValid({ studentId, password })) return;
    dispatch(setNotification(newNotification('loading', LOGIN_MESSAGES.loading)));
    api.studentLogin(studentId.trim(), password.trim()).then(
      (reply) => {
        if (!live.current) return;
        enter(reply.token);
        dispatch(setStudent(reply.student));
        dispatch(setNotification(newNotification('success', LOGIN_MESSAGES.success)));
        navigate('/dashboard');
      },
      (error: unknown) => {
        if (!live.current) return;
        dispatch(setNotification(newNotification('error', failureText(error, LOGIN_MESSAGES.fallback))));
      },
    );
  };

  const submitCode = (event: FormEvent) => {
    event.preventDefault();
    fields.touchAll(CODE_FIELDS);
    if (redeeming || !codeFormIsValid({ code, codeFirstName, codeLastName })) return;
    setRedeeming(true);
    api
      .redeemExamCode({
        code: code.trim(),
        firstName: codeFirstName.trim(),
        lastName: codeLastName.trim(),
        isResuming,
      })
      .then(
        (reply) => {
          if (!live.current) return;
          enter(reply.token);
          dispatch(setStudent(reply.student));
          dispatch(setExam(reply.examMeta));
          navigate('/briefing');
        },
        (error: unknown) => {
          if (!live.current) return;
          setRedeeming(false);
          dispatch(setNotification(newNotification('error', failureText(error, INVALID_CODE_MESSAGE))));
        },
      );
  };

  return (
    <div className="login">
      <Portal />
      <section className="kivra">
        <div className="login-brand">
          <img className="login-logo" src={logo} alt="app logo" />
          <div className="login-name">
            <h1 className="login-title">
              TutovaKivra <span className="login-version">v{version}</span>
            </h1>
            <p className="login-tagline">Drive excellence with the smartest tools at your fingertips.</p>
          </div>
        </div>
      </section>
      <section className="login-side">
        <div className="login-cover">
          {mode === 'student' ? (
            <StudentLoginForm fields={fields} onSubmit={submitStudent} onSwitch={() => setMode('code')} />
          ) : (
            <ExamCodeForm
              fields={fields}
              isResuming={isResuming}
              setIsResuming={setIsResuming}
              redeeming={redeeming}
              onSubmit={submitCode}
              onSwitch={() => setMode('student')}
            />
          )}
        </div>
      </section>
    </div>
  );
}

export default Login;
