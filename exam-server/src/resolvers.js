// Root fields of the schema. Each takes (args, context); context.me() is the signed-in
// student's row or an UNAUTHENTICATED error.
import { parseJson } from './db.js';
import { badInput, conflict, forbidden, notFound } from './errors.js';
import { overallPercentage } from './grading.js';
import {
  examSettings,
  examView,
  getExam,
  getExamType,
  getPaper,
  getSchool,
  getStudent,
  isoDate,
  papersForType,
  preferences,
  publicPaper,
  studentView,
} from './model.js';
import { generatePracticeExam, isPracticeQuestion, scorePracticeExam } from './practice.js';
import { redeemExamCode, studentLogin } from './signIn.js';
import { saveSession } from './sessions/answers.js';
import { seatSaw } from './sessions/seats.js';
import { submitSession } from './sessions/handIn.js';
import { sitterRefusal } from './sessions/access.js';
import { beginSession, startSession } from './sessions/lifecycle.js';
import { isReleased, presentSessionResult } from './sessions/marking.js';
import { getSession, latestSession } from './sessions/rows.js';
import { sessionView } from './sessions/views.js';
import { reportViolation } from './sessions/violations.js';

function externalTypeId(db, student) {
  return db.prepare('SELECT exam_type_id FROM exam_codes WHERE student_id = ?').get(student.id)?.exam_type_id ?? null;
}

function exam({ input }, ctx) {
  const me = ctx.me();
  const { db } = ctx.app;
  if (!input.id) throw notFound("Couldn't find any exam for your school.");
  const row = getExam(db, input.id);
  if (!row || row.school_id !== me.school_id) throw notFound('This exam could not be found.');
  if (me.is_external === 1 && getExamType(db, externalTypeId(db, me))?.exam_id !== row.id) {
    throw forbidden('Your exam code is for a different exam.');
  }
  return examView(db, row);
}

function existingSession({ examType, student }, ctx) {
  const me = ctx.me();
  if (student !== me.id) throw forbidden('You can only look up your own exam sessions.');
  const row = latestSession(ctx.app.db, me.id, examType);
  return row ? sessionView(ctx.app, row) : null;
}

/** Papers one `examQuestions` request may ask for (a paper type has one per subject). */
const MAX_PAPERS_ASKED = 50;

function examQuestions({ input }, ctx) {
  const me = ctx.me();
  const { db } = ctx.app;
  if (input.questions.length > 200) throw badInput('Too many papers in one request.');
  const ids = [...new Set(input.questions)];
  if (ids.length > MAX_PAPERS_ASKED) throw badInput('Too many papers in one request.');
  const hasSession = db.prepare('SELECT 1 FROM sessions WHERE student_id = ? AND exam_type_id = ? LIMIT 1');
  return ids.map((id) => {
    const paper = getPaper(db, id);
    const type = paper && getExamType(db, paper.examTypeId);
    const exam = type && getExam(db, type.exam_id);
    if (!exam || exam.school_id !== me.school_id) {
      throw notFound('One of the papers of this exam could not be found. Please contact your school administrator.');
    }
    const refusal = sitterRefusal(db, me, exam, type);
    if (refusal) throw forbidden(refusal);
    // Paper content only goes to students who have a session on its paper type, so that
    // nobody reads a paper before it is opened to them.
    if (!hasSession.get(me.id, type.id))
      throw forbidden('Start this exam from your dashboard before opening its questions.');
    return publicPaper(paper);
  });
}

function myExamPreferences(_args, ctx) {
  return preferences(ctx.me());
}

function updateMyExamPreferences({ input }, ctx) {
  const me = ctx.me();
  const { db } = ctx.app;
  const keys = ['autoAdvance', 'askAboutAutoAdvance', 'skipTutorial'].filter((k) => typeof input[k] === 'boolean');
  if (keys.length === 0) throw badInput('Nothing to change.');
  db.transaction(() => {
    const current = parseJson(getStudent(db, me.id).prefs_json, {});
    for (const k of ['autoAdvance', 'askAboutAutoAdvance']) if (typeof input[k] === 'boolean') current[k] = input[k];
    db.prepare('UPDATE students SET prefs_json = ? WHERE id = ?').run(JSON.stringify(current), me.id);
    if (typeof input.skipTutorial === 'boolean') {
      db.prepare('UPDATE students SET has_seen_exam_guide = ? WHERE id = ?').run(input.skipTutorial ? 1 : 0, me.id);
    }
  })();
  return preferences(getStudent(db, me.id));
}

function canonicalClassNames({ system }, ctx) {
  const { db } = ctx.app;
  const school = getSchool(db, ctx.me().school_id);
  if (system !== undefined && system !== null && school.system_name !== system) {
    throw badInput(`Unknown education system "${String(system).slice(0, 60)}".`);
  }
  return parseJson(school.classes_json, []);
}

function resultRows(ctx) {
  const me = ctx.me();
  return ctx.app.db
    .prepare(
      `SELECT * FROM sessions WHERE student_id = ? AND result_json IS NOT NULL AND submitted_at IS NOT NULL
       ORDER BY submitted_at DESC`,
    )
    .all(me.id);
}

function resultHeader(ctx, row) {
  const { db, clock } = ctx.app;
  const exam = getExam(db, row.exam_id);
  const released = isReleased(exam, clock.now());
  const mode = examSettings(exam).grading.releaseMode;
  return {
    sessionId: row.id,
    examName: exam.name,
    paperName: getExamType(db, row.exam_type_id).type,
    submittedAt: isoDate(row.submitted_at),
    released,
    releasesOn: !released && mode === 'SCHEDULED' ? isoDate(exam.releases_on) : null,
  };
}

function myExamResults(_args, ctx) {
  return resultRows(ctx).map((row) => {
    const shown = presentSessionResult(ctx.app, row);
    return { ...resultHeader(ctx, row), percentage: shown.showScore ? overallPercentage(shown.grades) : null };
  });
}

function myExamResult({ sessionId }, ctx) {
  const me = ctx.me();
  const row = getSession(ctx.app.db, sessionId);
  if (!row || row.student_id !== me.id || !row.result_json || row.submitted_at === null) return null;
  const shown = presentSessionResult(ctx.app, row);
  return {
    ...resultHeader(ctx, row),
    showScore: shown.showScore,
    showCorrectAnswers: shown.showCorrectAnswers,
    grades: shown.grades,
    review: shown.review,
  };
}

/** Flags one student may leave per session (or in practice, where there is none). */
const MAX_FLAGS = 100;

function flagQuestion({ input }, ctx) {
  const me = ctx.me();
  const { db, clock } = ctx.app;
  if (!['EXAM', 'PRACTICE'].includes(input.context)) throw badInput('Unknown flag context.');
  const comment = input.comment.trim();
  if (!comment) throw badInput('Please say what is wrong with this question.');
  if (comment.length > 2000) throw badInput('Please keep your comment under 2000 characters.');
  if (input.context === 'EXAM') {
    const session = input.sessionId ? getSession(db, input.sessionId) : null;
    if (!session || session.student_id !== me.id) throw notFound('This exam session could not be found.');
    if (session.finalized === 1) throw conflict('This exam has already been handed in.');
    const found = papersForType(db, session.exam_type_id).some((p) =>
      p.sections.some((s) => s.questions.some((q) => q.id === input.subQuestionId)),
    );
    if (!found) throw notFound('This question could not be found in your paper.');
  } else {
    // A practice paper has no session: a flag naming one is not a practice flag.
    if (input.sessionId !== undefined && input.sessionId !== null)
      throw badInput('A practice question is flagged without an exam session.');
    if (!isPracticeQuestion(db, input.subQuestionId)) throw notFound('This question could not be found.');
  }
  // A student's flags are kept to a number a teacher can read, per session (or in practice).
  const flagged = db
    .prepare('SELECT COUNT(*) AS n FROM question_flags WHERE student_id = ? AND session_id IS ?')
    .get(me.id, input.sessionId ?? null).n;
  if (flagged >= MAX_FLAGS) {
    throw badInput(`You have already flagged ${MAX_FLAGS} questions. Please tell your invigilator about the rest.`);
  }
  db.prepare(
    'INSERT INTO question_flags (student_id, question_id, comment, context, session_id, created_at) VALUES (?, ?, ?, ?, ?, ?)',
  ).run(me.id, input.subQuestionId, comment, input.context, input.sessionId ?? null, clock.now());
  return { success: true, message: 'Thank you. Your teacher will look at this question.' };
}

function dismissExamGuide(_args, ctx) {
  const me = ctx.me();
  const { db } = ctx.app;
  db.prepare('UPDATE students SET has_seen_exam_guide = 1 WHERE id = ?').run(me.id);
  return studentView(db, getStudent(db, me.id));
}

export function rootValue() {
  return {
    // queries
    exam,
    existingSession,
    examQuestions,
    myExamPreferences,
    canonicalClassNames,
    myExamResults,
    myExamResult,
    // mutations
    studentLogin,
    redeemExamCode,
    startExamSession: ({ input }, ctx) => {
      const view = startSession(ctx.app, ctx.me(), input);
      // The answers this computer resumes with: what it will send back unchanged.
      seatSaw(ctx.app.db, view.sessionId, ctx.seat(), view.responses);
      return view;
    },
    beginExamSession: ({ input }, ctx) => beginSession(ctx.app, ctx.me(), input.sessionId),
    saveExamSession: ({ input }, ctx) => saveSession(ctx.app, ctx.me(), input, ctx.seat()),
    submitResponse: ({ input }, ctx) => submitSession(ctx.app, ctx.me(), input, ctx.seat()),
    scorePracticeExam: ({ input }, ctx) => scorePracticeExam(ctx.app, ctx.me(), input),
    reportViolation: ({ input }, ctx) => reportViolation(ctx.app, ctx.me(), input),
    flagQuestion,
    updateMyExamPreferences,
    generatePracticeExam: ({ input }, ctx) => generatePracticeExam(ctx.app, ctx.me(), input),
    dismissExamGuide,
  };
}
