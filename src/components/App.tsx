import { lazy, Suspense, useEffect, type ReactNode } from 'react';
import { BrowserRouter, Navigate, Route, Routes } from 'react-router-dom';
import useSocketReconnectOnOnline from './hooks/useSocketReconnectOnOnline';
import { useUnsentPreferencesResend } from './preferences/useUnsentPreferencesResend';
import { PrivateRoute } from './PrivateRoute';
import { ExamRoute } from './ExamRoute';
import { loadExamBriefing } from './loadExamBriefing';
import { loadExamScreen } from './loadExamScreen';
import { startConnections } from './query/startConnections';
import { afterNextPaint } from '../helpers/afterNextPaint';
import './styles/App.css';

// Every screen is its own chunk, fetched when its route is first shown, so the
// sign-in screen does not carry the exam screen, the editor or the formula library.
const Login = lazy(() => import('./login/Login'));
const Dashboard = lazy(() => import('./dashboard/Dashboard'));
const ExamBriefing = lazy(loadExamBriefing);
const Exam = lazy(loadExamScreen);
const Result = lazy(() => import('./result/Result'));
const Settings = lazy(() => import('./settings/Settings'));
const MyResults = lazy(() => import('./result/MyResults'));
const PracticeExamEntry = lazy(() => import('./practice/PracticeExamEntry'));
const PracticeExamSetup = lazy(() => import('./practice/PracticeExamSetup'));
const PracticeResult = lazy(() => import('./result/PracticeResult'));
const UpdateNotification = lazy(() => import('./ui/update/UpdateNotification'));
const ExamGuideGate = lazy(() => import('./guide/ExamGuideGate'));

/** Shown for the moment a screen's chunk takes to arrive: an empty panel, no spinner. */
function ScreenLoading() {
  return <div className="app-screen-loading" aria-busy="true" />;
}

/** How long connections wait for the first frame of a window that draws none (one not shown). */
const CONNECT_AT_LATEST_MS = 1000;

/**
 * Committed with the first screen (it waits in that screen's boundary), it opens the page's
 * connections in the task after that screen's first frame, or a second after the screen when
 * no frame comes.
 */
function ConnectAfterFirstScreen() {
  useEffect(() => {
    const cancel = afterNextPaint(startConnections);
    const atLatest = setTimeout(startConnections, CONNECT_AT_LATEST_MS);
    return () => {
      cancel();
      clearTimeout(atLatest);
    };
  }, []);
  return null;
}

const privateRoute = (screen: ReactNode) => <PrivateRoute>{screen}</PrivateRoute>;
const examRoute = (screen: ReactNode) => <ExamRoute>{screen}</ExamRoute>;

export function App() {
  useSocketReconnectOnOnline();
  // Preference changes the server has not taken yet go out at start, sign-in and reconnection.
  useUnsentPreferencesResend();
  return (
    <BrowserRouter future={{ v7_startTransition: true, v7_relativeSplatPath: true }}>
      <Suspense fallback={<ScreenLoading />}>
        <ConnectAfterFirstScreen />
        <Routes>
          <Route path="/" element={<Login />} />
          <Route path="/dashboard" element={privateRoute(<Dashboard />)} />
          <Route path="/briefing" element={examRoute(<ExamBriefing />)} />
          <Route path="/exam" element={examRoute(<Exam />)} />
          <Route path="/result" element={privateRoute(<Result />)} />
          <Route path="/settings" element={privateRoute(<Settings />)} />
          <Route path="/my-results" element={privateRoute(<MyResults />)} />
          <Route path="/my-results/:sessionId" element={privateRoute(<MyResults />)} />
          <Route path="/practice" element={privateRoute(<PracticeExamEntry />)} />
          <Route path="/practice-setup" element={privateRoute(<PracticeExamSetup />)} />
          <Route path="/practice-result" element={privateRoute(<PracticeResult />)} />
          <Route path="*" element={<Navigate to="/" replace />} />
        </Routes>
      </Suspense>
      {/* Separate boundaries: these stay mounted while screens change and load. */}
      <Suspense fallback={null}>
        <UpdateNotification />
      </Suspense>
      <Suspense fallback={null}>
        <ExamGuideGate />
      </Suspense>
    </BrowserRouter>
  );
}

export default App;
