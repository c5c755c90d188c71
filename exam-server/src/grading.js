// Marking of handed-in papers, and what a result shows under the exam's grading settings.
// Objective questions ("MCQ", "TRUE_FALSE") are marked at once; every other type waits
// for a teacher (pending).

export const OBJECTIVE_TYPES = new Set(['MCQ', 'TRUE_FALSE']);

/**
 * Each tag (from a "<" to the next ">") replaced by a space. One pass with indexOf: a pattern
 * such as /<[^>]*>/g scans to the end again from every "<" that is never closed, which takes
 * time growing with the square of the text.
 */
function withoutTags(text) {
  let out = '';
  let from = 0;
  for (;;) {
    const open = text.indexOf('<', from);
    if (open < 0) break;
    const close = text.indexOf('>', open + 1);
    if (close < 0) break; // no tag closes after here: the rest is text
    out += `${text.slice(from, open)} `;
    from = close + 1;
  }
  return out + text.slice(from);
}

/** Plain text of an answer or option: tags and non-breaking spaces removed, spaces collapsed. */
export function plainText(html) {
  if (html === null || html === undefined) return '';
  return withoutTags(String(html))
    .replace(/&nbsp;|\u00a0/g, ' ')
    .replace(/&amp;/g, '&')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/\s+/g, ' ')
    .trim();
}

/** An answer counts when it has text, or a formula with non-blank LaTeX. */
export function isAnswered(answer) {
  if (typeof answer !== 'string') return false;
  // Each quoted value is read once, then tested (the page's rule); a single pattern such as
  // /"[^"]*\S[^"]*"/ backtracks quadratically and lets \S match the closing quote.
  for (const [, latex] of answer.matchAll(/data-latex\s*=\s*"([^"]*)"/gi)) if (/\S/.test(latex)) return true;
  return plainText(answer) !== '';
}

function sameOption(answer, key, questionType) {
  const a = plainText(answer);
  const b = plainText(key);
  if (questionType === 'TRUE_FALSE') return a.toLowerCase() === b.toLowerCase();
  return a === b;
}

const round2 = (n) => Math.round(n * 100) / 100;

/**
 * Marks one paper entry.
 * @param paper {id, paper, subject: {id, name}, sections (with keys)}
 * @param answersById Map question id -> answer text or null
 * @param seenOrder optional Map question id -> its place in the order the student saw
 */
export function markPaper(paper, answersById, { attempts = null, seenOrder = null } = {}) {
  const review = [];
  let awarded = 0;
  let possible = 0;
  let totalQuestions = 0;
  for (const section of paper.sections) {
    // Each of the section's own questions is marked once, whatever the hand-in names: the order
    // the student saw only sorts them (those it does not name keep the paper's order, after).
    const rank = (q) => seenOrder?.get(q.id) ?? Number.MAX_SAFE_INTEGER;
    const ordered = section.questions
      .map((q, i) => [q, i])
      .sort(([a, i], [b, j]) => rank(a) - rank(b) || i - j)
      .map(([q]) => q);
    const electives = [];
    ordered.forEach((q, index) => {
      totalQuestions += 1;
      const answer = answersById.get(q.id) ?? null;
      const answered = isAnswered(answer);
      const objective = OBJECTIVE_TYPES.has(q.questionType);
      const points = Number(q.points) || 0;
      let isCorrect = null;
      let score = 0;
      let pending = false;
      if (objective) {
        isCorrect = answered && sameOption(answer, q.answer, q.questionType);
        score = isCorrect ? points : 0;
      } else if (answered) {
        pending = true;
        score = null;
      }
      const item = {
        id: q.id,
        subjectName: paper.subject.name,
        paper: paper.paper ?? null,
        sectionName: section.name ?? null,
        number: index + 1,
        question: q.question,
        questionType: q.questionType,
        options: q.options ?? [],
        studentAnswer: answer,
        answered,
        correctAnswer: objective ? (q.answer ?? null) : (q.modelAnswer ?? null),
        explanation: q.explanation ?? null,
        feedback: null,
        isCorrect,
        score,
        maxScore: points,
        pending,
      };
      review.push(item);
      if (q.compulsory === false && (section.electiveAnswerCount ?? 0) > 0) {
        electives.push(item);
      } else {
        awarded += score ?? 0;
        possible += points;
      }
    });
    // Electives: the best k marks count, out of the k largest maxima.
    const k = Math.min(section.electiveAnswerCount ?? 0, electives.length);
    if (k > 0) {
      const best = electives
        .map((e) => e.score ?? 0)
        .sort((a, b) => b - a)
        .slice(0, k);
      const maxima = electives
        .map((e) => e.maxScore)
        .sort((a, b) => b - a)
        .slice(0, k);
      awarded += best.reduce((s, v) => s + v, 0);
      possible += maxima.reduce((s, v) => s + v, 0);
    }
  }
  return {
    grade: {
      id: paper.id,
      attempts,
      subject: { id: paper.subject.id, name: paper.subject.name },
      percentage: possible > 0 ? round2((awarded / possible) * 100) : 0,
      totalPoints: possible,
      totalQuestions,
    },
    review,
  };
}

/** Overall percentage of several grades, weighted by their points. */
export function overallPercentage(grades) {
  let points = 0;
  let weighted = 0;
  for (const g of grades) {
    if (g.percentage === null || g.percentage === undefined) return null;
    points += g.totalPoints ?? 0;
    weighted += ((g.percentage ?? 0) / 100) * (g.totalPoints ?? 0);
  }
  return points > 0 ? round2((weighted / points) * 100) : 0;
}

/**
 * A stored result as the student may see it. Not released yet counts as scores and
 * correct answers hidden.
 */
export function presentResult(result, grading, released) {
  const showScore = released && grading?.showScore !== false;
  const showCorrect = released && grading?.showCorrectAnswers === true;
  const showAnswers = grading?.showStudentAnswers !== false;
  return {
    grades: result.grades.map((g) => ({
      ...g,
      percentage: showScore ? g.percentage : null,
      totalPoints: showScore ? g.totalPoints : null,
    })),
    review: result.review.map((r) => ({
      ...r,
      studentAnswer: showAnswers ? r.studentAnswer : null,
      correctAnswer: showCorrect ? r.correctAnswer : null,
      explanation: showCorrect ? r.explanation : null,
      feedback: showCorrect ? r.feedback : null,
      isCorrect: showCorrect ? r.isCorrect : null,
      score: showScore ? r.score : null,
      maxScore: showScore ? r.maxScore : null,
    })),
    timeTaken: result.timeTaken ?? null,
    showScore,
    showCorrectAnswers: showCorrect,
  };
}
