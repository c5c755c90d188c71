import { useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { ArrowLeft } from 'lucide-react';
import { StudentDetails } from '../student/StudentDetails';
import ExamGuide from '../guide/ExamGuide';
import { useAppSelector } from '../../store/hooks';
import { selectStudent } from '../../store/selectors';
import useExamPreferences from '../preferences/useExamPreferences';
import type { PreferencesApi } from '../preferences/preferencesApi';
import SettingSwitch from './SettingSwitch';
import '../styles/result/Result.css';
import '../styles/settings/Settings.css';

interface SettingsProps {
  /** The server calls; a stand-in only in tests. */
  api?: PreferencesApi;
}

/** The student's exam preferences, and the app's tutorial on request. */
export function Settings({ api }: SettingsProps) {
  const navigate = useNavigate();
  const student = useAppSelector(selectStudent);
  const { prefs, update, loading } = useExamPreferences(api);
  const [watching, setWatching] = useState(false);
  const change = (patch: Parameters<typeof update>[0]) => void update(patch);

  return (
    <div className="result">
      <StudentDetails />
      <main className="result-area">
        <div className="settings-column">
          <button type="button" className="settings-back" onClick={() => navigate('/dashboard')}>
            <ArrowLeft aria-hidden="true" size={18} />
            Back to dashboard
          </button>
          <h1 className="settings-heading">Settings</h1>
          <p className="settings-lead">These are saved to your account, so they work on any computer you sign in at.</p>

          <section className="settings-card" aria-labelledby="settings-answering">
            <h2 className="settings-card-title" id="settings-answering">
              Answering questions
            </h2>
            {loading ? <p className="settings-loading">Loading your settings…</p> : null}
            <SettingSwitch
              label="Move to the next question after I choose an answer"
              help="Only after the first answer to a question. Written answers never move on by themselves."
              on={prefs.autoAdvance}
              onChange={(autoAdvance) => change({ autoAdvance })}
            />
            <SettingSwitch
              label="Ask me about this during exams"
              help="After a few answers, you're asked whether to keep moving on. Turned off when you choose “Never show this again”."
              on={prefs.askAboutAutoAdvance}
              onChange={(askAboutAutoAdvance) => change({ askAboutAutoAdvance })}
            />
          </section>

          <section className="settings-card" aria-labelledby="settings-tutorial">
            <h2 className="settings-card-title" id="settings-tutorial">
              Tutorial
            </h2>
            {student?.isExternalCandidate === true ? (
              <p className="settings-row settings-row-help">The tutorial always opens for exam-code candidates.</p>
            ) : (
              <SettingSwitch
                label="Skip the app's tutorial when I sign in"
                help="The tutorial shows how the exam screen works. Turn this off to see it again next time you sign in."
                on={prefs.skipTutorial}
                onChange={(skipTutorial) => change({ skipTutorial })}
              />
            )}
            <div className="settings-row">
              <div className="settings-row-text">
                <span className="settings-row-label" id="settings-watch">
                  Watch the tutorial now
                </span>
                <span className="settings-row-help" id="settings-watch-help">
                  Doesn&apos;t change the setting above.
                </span>
              </div>
              <button
                type="button"
                className="settings-watch"
                aria-describedby="settings-watch settings-watch-help"
                onClick={() => setWatching(true)}
              >
                Watch
              </button>
            </div>
          </section>
        </div>
      </main>
      {watching ? <ExamGuide onDismiss={() => setWatching(false)} /> : null}
    </div>
  );
}

export default Settings;
