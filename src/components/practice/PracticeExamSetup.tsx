import { useEffect, useRef, useState, type FormEvent } from 'react';
import { useNavigate } from 'react-router-dom';
import { useAppDispatch, useAppSelector, useStoreReader } from '../../store/hooks';
import {
  selectExamSlice,
  selectIsPractice,
  selectStudentClassName,
  selectStudentSubjects,
} from '../../store/selectors';
import { Button } from '../ui/Button';
import { ClassChooser } from './ClassChooser';
import { buildPracticeResponses } from './practiceExam';
import { EXAM_NOT_PUT_BACK, leavePractice, PracticeStartError, startPractice } from './practiceRun';
import practiceSetupApi, { type PracticeSetupApi } from './practiceSetupApi';
import { buildGenerateInput, MAX_QUESTIONS, MIN_QUESTIONS } from './setupInput';
import '../styles/practice/Practice.css';

export const GENERATE_FAILED = 'Could not generate a practice exam.';

const failureText = (error: unknown) => {
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === 'string' && message ? message : GENERATE_FAILED;
};

interface PracticeExamSetupProps {
  /** The server calls; a stand-in only in tests. */
  api?: PracticeSetupApi;
}

/** `/practice-setup`: the student configures a practice paper and the server compiles it. */
export function PracticeExamSetup({ api = practiceSetupApi }: PracticeExamSetupProps) {
  const dispatch = useAppDispatch();
  const read = useStoreReader();
  const navigate = useNavigate();
  const subjects = useAppSelector(selectStudentSubjects);
  const ownClass = useAppSelector(selectStudentClassName);

  const [subjectId, setSubjectId] = useState(() => subjects[0]?.id ?? '');
  const [questionCount, setQuestionCount] = useState('10');
  const [timed, setTimed] = useState(true);
  const [topics, setTopics] = useState('');
  const [chooserShown, setChooserShown] = useState(false);
  const [className, setClassName] = useState('');
  const [classNames, setClassNames] = useState<string[] | null>(null);
  const [classesAsked, setClassesAsked] = useState(false);
  const [formError, setFormError] = useState<string | null>(null);
  const [generating, setGenerating] = useState(false);
  const generatingRef = useRef(false);

  // Replies that come back after the screen was left change nothing.
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  const openChooser = () => {
    setChooserShown(true);
    // Later openings use the names already received.
    if (classesAsked) return;
    setClassesAsked(true);
    api.canonicalClassNames().then(
      (names) => live.current && setClassNames(names),
      (error: unknown) => {
        // The chooser keeps only "My class"; the student can still generate.
        console.warn('canonicalClassNames error:', error);
        if (live.current) setClassNames([]);
      },
    );
  };
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (generatingRef.current) return;
    setFormError(null);
    const built = buildGenerateInput({ subjectId, questionCount, timed, topics, className });
    if ('error' in built) {
      setFormError(built.error);
      return;
    }
    generatingRef.current = true;
    setGenerating(true);
    try {
      const paper = await api.generatePracticeExam(built.input);
      if (!live.current) return;
      startPractice(dispatch, read(selectExamSlice), {
        exam: paper.examMeta,
        questions: paper.questions,
        responses: buildPracticeResponses(paper.questions),
      });
      navigate('/exam');
    } catch (error) {
      if (!live.current) return;
      setFormError(error instanceof PracticeStartError ? error.message : failureText(error));
      generatingRef.current = false;
      setGenerating(false);
    }
  };

  // The window has no browser controls: this is the way back. Coming here from a finished
  // practice run, leaving ends it and puts any real exam back.
  const backToDashboard = () => {
    if (read(selectIsPractice)) {
      try {
        leavePractice(dispatch);
      } catch (error) {
        console.error('Could not put the exam back:', error);
        setFormError(EXAM_NOT_PUT_BACK);
        return;
      }
    }
    navigate('/dashboard', { replace: true });
  };

  return (
    <main className="practice-page practice-setup">
      <div className="practice-setup-column">
        <h1>Generate a practice exam</h1>
        <p className="practice-setup-subtitle">
          Pick a subject and we&apos;ll pull a random set of questions for you to rehearse with. Nothing here is sent to
          your school.
        </p>
        <form className="practice-setup-card" onSubmit={submit}>
          {formError ? (
            <div className="practice-error" role="alert">
              {formError}
            </div>
          ) : null}
          <div className="practice-field">
            <label className="practice-label" htmlFor="practice-subject">
              Subject
            </label>
            <select id="practice-subject" value={subjectId} onChange={(e) => setSubjectId(e.target.value)}>
              {subjects.length === 0 ? <option value="">No subjects registered</option> : null}
              {subjects.map((subject) => (
                <option key={subject.id} value={subject.id}>
                  {subject.name}
                </option>
              ))}
            </select>
          </div>
          <div className="practice-field">
            <label className="practice-label" htmlFor="practice-count">
              Number of questions
            </label>
            <input
              id="practice-count"
              type="number"
              inputMode="numeric"
              min={MIN_QUESTIONS}
              max={MAX_QUESTIONS}
              step={1}
              value={questionCount}
              onChange={(e) => setQuestionCount(e.target.value)}
            />
          </div>
          <div className="practice-field">
            <label className="practice-check">
              <input type="checkbox" checked={timed} onChange={(e) => setTimed(e.target.checked)} />
              <span className="practice-label">Timed</span>
            </label>
            <span className="practice-hint">
              Time is worked out automatically from your question count and types — you don&apos;t need to set it
              yourself.
            </span>
          </div>
          <div className="practice-field">
            <label className="practice-label" htmlFor="practice-topics">
              Topics (optional)
            </label>
            <input
              id="practice-topics"
              type="text"
              placeholder="e.g. fractions, algebra"
              value={topics}
              onChange={(e) => setTopics(e.target.value)}
            />
            <span className="practice-hint">Separate multiple topics with commas.</span>
          </div>
          <ClassChooser
            ownClass={ownClass}
            shown={chooserShown}
            names={classNames}
            loading={classesAsked && classNames === null}
            value={className}
            onOpen={openChooser}
            onChange={setClassName}
          />
          <div className="practice-setup-actions">
            <Button type="submit" className="practice-submit" disabled={generating}>
              {generating ? 'Generating…' : 'Generate practice exam'}
            </Button>
          </div>
        </form>
        <button type="button" className="practice-link-button practice-back" onClick={backToDashboard}>
          Back to dashboard
        </button>
      </div>
    </main>
  );
}

export default PracticeExamSetup;
