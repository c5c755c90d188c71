// Practice papers compiled from the question bank; answer keys stay on the server.
import crypto from 'node:crypto';
import { parseJson } from './db.js';
import { badInput, forbidden, notFound } from './errors.js';
import { OBJECTIVE_TYPES, isAnswered, markPaper } from './grading.js';
import { getClass, getSchool, studentSubjects } from './model.js';
import { checkResponses } from './sessions/answers.js';

const SECS_PER_OBJECTIVE = 60;
const SECS_PER_WRITTEN = 180;
const UNTIMED_SECS = 3 * 3600;

/**
 * The interface tutorial is built by the page, not compiled here; its three questions carry
 * these ids, and a student may flag them like any practice question.
 */
export const TUTORIAL_QUESTION_IDS = new Set(['practice-q1', 'practice-q2', 'practice-q3']);

/** A question a practice paper can hold: one of the tutorial's, or one of the bank's. */
export function isPracticeQuestion(db, id) {
  return TUTORIAL_QUESTION_IDS.has(id) || Boolean(db.prepare('SELECT 1 FROM bank_questions WHERE id = ?').get(id));
}

function bankQuestion(row) {
  return {
    id: row.id,
    question: row.question,
    questionType: row.question_type,
    options: parseJson(row.options_json, []),
    answer: row.answer,
    explanation: row.explanation,
    points: row.points,
    difficulty: row.difficulty,
    topic: row.topic,
    compulsory: true,
  };
}

function studentClassName(db, student) {
  if (!student.class_id) return null;
  const cls = getClass(db, student.class_id);
  const names = parseJson(getSchool(db, student.school_id).classes_json, []);
  return names[cls.class_index] ?? null;
}

const bankTopic = (row) => (row.topic ?? '').toLowerCase();

/**
 * The bank's topics that contain one of the asked topics. As many topics as the form sends are
 * taken (the request's size limit bounds them): each is one look-up among the pieces of the
 * bank's few short topic names, so the work grows with the request and no faster.
 */
function topicsNamed(bankTopics, asked) {
  const within = new Map(); // every piece of a bank topic -> the bank topics holding it
  for (const topic of bankTopics) {
    for (let start = 0; start < topic.length; start += 1) {
      for (let end = start + 1; end <= topic.length; end += 1) {
        const piece = topic.slice(start, end);
        if (!within.has(piece)) within.set(piece, new Set());
        within.get(piece).add(topic);
      }
    }
  }
  const chosen = new Set();
  for (const topic of asked) for (const holder of within.get(topic) ?? []) chosen.add(holder);
  return chosen;
}

function shuffled(list) {
  const out = [...list];
  for (let i = out.length - 1; i > 0; i -= 1) {
    const j = crypto.randomInt(i + 1);
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

export function generatePracticeExam(app, student, input) {
  const { db } = app;
  const subject = studentSubjects(db, student.id).find((s) => s.id === input.subjectId);
  if (!subject) throw forbidden('You are not registered for this subject.');
  const n = input.numberOfQuestions;
  if (!Number.isInteger(n) || n < 1 || n > 100) throw badInput('Number of questions must be between 1 and 100.');
  const classes = parseJson(getSchool(db, student.school_id).classes_json, []);
  let className = studentClassName(db, student);
  if (input.classFilterName !== undefined && input.classFilterName !== null) {
    if (!classes.includes(input.classFilterName)) throw badInput('Choose one of the listed classes.');
    className = input.classFilterName;
  }
  const topics = (input.topics ?? []).map((t) => t.trim().toLowerCase()).filter(Boolean);

  let rows = db.prepare('SELECT * FROM bank_questions WHERE subject_id = ?').all(subject.id);
  if (className) rows = rows.filter((r) => r.class_name === className);
  if (topics.length > 0) {
    const chosen = topicsNamed(new Set(rows.map((r) => bankTopic(r))), topics);
    rows = rows.filter((r) => chosen.has(bankTopic(r)));
  }
  if (rows.length === 0) {
    const where = [className && `for ${className}`, topics.length > 0 && 'on those topics'].filter(Boolean).join(' ');
    throw notFound(
      `There are no practice questions in ${subject.name}${where ? ` ${where}` : ''} yet. Try another class or fewer topics.`,
    );
  }
  const picked = shuffled(rows).slice(0, n).map(bankQuestion);
  const sectionId = `practice-${crypto.randomUUID()}`;
  const time = picked.reduce(
    (s, q) => s + (OBJECTIVE_TYPES.has(q.questionType) ? SECS_PER_OBJECTIVE : SECS_PER_WRITTEN),
    0,
  );
  const seconds = input.timed === false ? UNTIMED_SECS : time;
  return {
    examMeta: {
      name: `${subject.name} practice`,
      type: 'Practice',
      practiceMode: true,
      practiceKind: 'generated',
      subjectId: subject.id,
      timed: input.timed !== false,
      time: seconds,
      initialTime: seconds,
    },
    questions: [
      {
        id: sectionId,
        paper: 'Practice',
        instructions: null,
        subject,
        totalQuestions: picked.length,
        sections: [
          {
            id: `${sectionId}-s1`,
            name: subject.name,
            instructions: null,
            passage: null,
            passageImage: null,
            type: null,
            electiveAnswerCount: 0,
            questions: picked.map((q) => ({
              id: q.id,
              question: q.question,
              questionType: q.questionType,
              options: q.options,
              points: q.points,
              compulsory: true,
              difficulty: q.difficulty,
              section: `${sectionId}-s1`,
              image: null,
              topic: q.topic,
              video: null,
            })),
          },
        ],
      },
    ],
  };
}

export function scorePracticeExam(app, student, input) {
  const { db } = app;
  const subject = studentSubjects(db, student.id).find((s) => s.id === input.subjectId);
  if (!subject) throw forbidden('You are not registered for this subject.');
  if (input.responses.length > 100) throw badInput('A practice paper has at most 100 questions.');
  checkResponses(input.responses, 'One of your answers is too long to score. Please shorten it.');
  // Each question is scored once: a paper the server compiled never holds one twice.
  if (new Set(input.responses.map((r) => r.id)).size !== input.responses.length) {
    throw badInput('These answers name the same question more than once. Please start the practice paper again.');
  }
  const lookup = db.prepare('SELECT * FROM bank_questions WHERE id = ? AND subject_id = ?');
  const questions = input.responses.map((r) => {
    const row = lookup.get(r.id, subject.id);
    if (!row) throw badInput('These answers do not belong to a practice paper of this subject.');
    return bankQuestion(row);
  });
  const answers = new Map(input.responses.map((r) => [r.id, r.answer ?? null]));
  const { grade, review } = markPaper(
    { id: 'practice', paper: 'Practice', subject, sections: [{ id: 'practice', name: subject.name, questions }] },
    answers,
    { attempts: 1 },
  );
  return {
    grades: [grade],
    responses: review.map((r) => ({
      id: r.id,
      question: r.question,
      questionType: r.questionType,
      studentAnswer: isAnswered(r.studentAnswer) ? r.studentAnswer : null,
      correctAnswer: r.correctAnswer,
      isCorrect: r.isCorrect,
      explanation: r.explanation,
      points: r.score,
    })),
    timeTaken: Number.isFinite(input.timeTaken) ? Math.max(0, Math.round(input.timeTaken)) : null,
  };
}
