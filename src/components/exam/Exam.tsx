import { useMemo, useRef } from 'react';
import Portal from '../portal/Portal';
import Message from '../portal/Message';
import PauseOverlay from '../portal/PauseOverlay';
import { ExamScreenContext, QuestionToolsContext, type ExamScreen, type QuestionTools } from './ExamContext';
import examApi, { type ExamApi } from './examApi';
import ExamHeader from './ExamHeader';
import ExamNavBar from './ExamNavBar';
import ExamSidebar from './ExamSidebar';
import QuestionArea from './QuestionArea';
import TimeUpOverlay from './TimeUpOverlay';
import { ExamAnnouncements, ExamAnnouncer } from './ExamAnnouncer';
import { ExamTabs } from './ExamTabs';
import { isAnswered } from './logic/isAnswered';
import RenderHTML from '../ui/RenderHTML';
import { useAppSelector, useAppStore } from '../../store/hooks';
import { selectQuestions } from '../../store/selectors';
import { paperClosedNow } from './logic/paperClosed';
import { usePaperClosed } from './hooks/usePaperClosed';
import { useExamCore } from './hooks/useExamCore';
import { useNavigation } from './hooks/useNavigation';
import { useAnswerRecorder } from './hooks/useAnswerRecorder';
import { useAnswerSync } from './hooks/useAnswerSync';
import { useSubmission } from './hooks/useSubmission';
import { scoreTutorialPractice, type PracticeScorer } from './tutorialPractice';
import { useFlagPanel } from './hooks/useFlagPanel';
import { useTimeUp } from './hooks/useTimeUp';
import { useArrowKeys } from './hooks/useArrowKeys';
import { useCovers } from './hooks/useCovers';
import { useBackGuard } from './hooks/useBackGuard';
import { useProctoring } from './proctoring/useProctoring';
import { useLiveOverrides } from './live/useLiveOverrides';
import { useAutoAdvance } from './hooks/useAutoAdvance';
import AutoAdvancePrompt from './AutoAdvancePrompt';
import useExamPreferences from '../preferences/useExamPreferences';
import type { PreferencesApi } from '../preferences/preferencesApi';
import loginApi, { type LoginApi } from '../login/loginApi';
import { useSignInAgain, type AfterSignIn } from './signIn/useSignInAgain';
import SignInAgainPrompt from '../student/signIn/SignInAgainPrompt';
import '../styles/exam/Exam.css';

interface ExamProps {
  /** The server calls; a stand-in only in tests. */
  api?: ExamApi;
  /** Local scoring of the tutorial practice attempt. */
  scorePractice?: PracticeScorer | null;
  /** The student's preferences on the server; a stand-in only in tests. */
  preferencesApi?: PreferencesApi;
  /** Signing in again when the sign-in expires; a stand-in only in tests. */
  signInApi?: LoginApi;
}

/** The exam screen: reading and answering the paper, the saves, the hand-in and the countdown. */
export function Exam({
  api: serverApi = examApi,
  scorePractice = scoreTutorialPractice,
  preferencesApi,
  signInApi = loginApi,
}: ExamProps) {
  const questions = useAppSelector(selectQuestions);
  const store = useAppStore();
  const paperRef = useRef<HTMLDivElement>(null);
  const ownCoversRef = useRef<HTMLDivElement>(null);
  // Asked at the moment an answer arrives, so a late event behind a cover is refused too.
  const paperLocked = useRef<() => boolean>(() => false);
  // Every request of the screen goes through the watch on its sign-in.
  const afterSignIn = useRef<AfterSignIn | null>(null);
  const signIn = useSignInAgain(serverApi, afterSignIn);
  const api = signIn.api;
  const core = useExamCore();
  const nav = useNavigation(core);
  const answers = useAnswerRecorder(core, paperLocked);
  const sync = useAnswerSync(core, api);
  const submission = useSubmission(api, sync.doSave, scorePractice);
  afterSignIn.current = { save: () => void sync.doSave(), handIn: submission.forceSubmit };
  // One rule for when the paper is closed: as drawn, and as it stands when an event arrives.
  const closed = usePaperClosed({ handingIn: submission.submitting, refusedForTime: sync.refusedForTime });
  paperLocked.current = () =>
    paperClosedNow(store.getState(), {
      handingIn: submission.submittingRef.current,
      refusedForTime: sync.wasRefusedForTime(),
    }).locked;
  const flag = useFlagPanel(core, api);
  useTimeUp({
    submitting: submission.submitting,
    autoSubmitAtEnd: core.settings.autoSubmitAtEnd,
    doSave: sync.doSave,
    wasRefusedForTime: sync.wasRefusedForTime,
    submitExam: submission.submitExam,
  });
  const { timeUpWaiting } = closed;
  // The sign-in prompt, while it asks, is the cover on top and keeps the paper shut.
  const locked = closed.locked || signIn.asking;
  useCovers(signIn.asking ? { cover: 'signIn', locked } : closed, paperRef, ownCoversRef);
  useArrowKeys(core.settings.oneAtATime && !locked, nav.navigateQuestion);
  const preferences = useExamPreferences(preferencesApi);
  const autoAdvance = useAutoAdvance({
    core,
    nav,
    answers,
    locked,
    isLocked: () => paperLocked.current(),
    preferences,
  });
  useBackGuard();

  const screen: ExamScreen = { core, nav, answers, sync, submission, flag, closed, isAnswered };
  const { handleAnswerChange, handleClearAnswer, handleTextEditorAnswerChange } = answers;
  const { flagOpen, toggleFlag } = flag;
  const questionTools = useMemo<QuestionTools>(
    () => ({ handleAnswerChange, handleClearAnswer, handleTextEditorAnswerChange, flagOpen, toggleFlag, locked }),
    [handleAnswerChange, handleClearAnswer, handleTextEditorAnswerChange, flagOpen, toggleFlag, locked],
  );
  // Proctoring and live invigilator overrides attach here, each given the server door (and the
  // screen's entries where it acts on them); moving on after an answer hooks into `answers`
  // (useAutoAdvance above).
  useProctoring(api, sync.doSave);
  useLiveOverrides(screen, api);
  const paper = questions[core.target.subject];
  const busy = submission.submitting;

  return (
    <ExamScreenContext.Provider value={screen}>
      <QuestionToolsContext.Provider value={questionTools}>
        <ExamAnnouncements>
          {/* Behind a cover, or once its time is up, nothing of the paper can be reached. */}
          <div className="exam" ref={paperRef} {...(locked ? { inert: '' } : {})}>
            <main className={`exam-main${busy ? ' exam-main-busy' : ''}`} aria-busy={busy}>
              <ExamHeader />
              <ExamTabs level="subjects" />
              {paper?.instructions ? <RenderHTML className="exam-main-instructions" text={paper.instructions} /> : null}
              <ExamTabs level="sections" />
              <QuestionArea />
              <ExamNavBar />
            </main>
            <ExamSidebar />
            {/* Not modal: the exam carries on under it; inert with the paper behind a cover. */}
            {autoAdvance.asking && !timeUpWaiting ? <AutoAdvancePrompt prompt={autoAdvance} /> : null}
          </div>
          <Portal screenDrawsOwn />
          <ExamAnnouncer />
          <div className="exam-covers" ref={ownCoversRef}>
            {timeUpWaiting ? <TimeUpOverlay /> : null}
            <Message
              retry={submission.forceSubmit}
              cancel={submission.cancel}
              retryTime={submission.retryTime ?? undefined}
            />
            <PauseOverlay />
            {signIn.asking ? (
              <SignInAgainPrompt api={signInApi} onSignedIn={signIn.signedIn} onLater={signIn.later} />
            ) : null}
          </div>
        </ExamAnnouncements>
      </QuestionToolsContext.Provider>
    </ExamScreenContext.Provider>
  );
}

export default Exam;
