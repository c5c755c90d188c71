// The exam-wide tools below the hall: releasing the results, the CSV of handed-in papers, and
// the walk-up codes of an entrance exam (list, issue, revoke).
import { admin } from './api.js';
import { confirmAction } from './dialog.js';
import { plural, timeOfDay } from './format.js';

const $ = (id) => document.getElementById(id);

function resultsText(exam) {
  if (exam.resultsReleased) return 'Results are released: students see them in their history.';
  if (exam.releaseMode === 'IMMEDIATE') return 'Results go out as each paper is handed in.';
  if (exam.releaseMode === 'SCHEDULED')
    return 'Results are held back until their release date, or until you release them.';
  return 'Results are held back until you release them.';
}

export function createExamTools({ say, reloadExams }) {
  let exam = null;
  let paper = null;

  async function showCodes() {
    const body = $('code-rows');
    const codes = await admin.codes(exam.id);
    body.replaceChildren(
      ...codes.map((c) => {
        const tr = document.createElement('tr');
        const code = document.createElement('td');
        code.className = 'code';
        code.textContent = c.code;
        const type = document.createElement('td');
        type.textContent = c.paperType;
        const used = document.createElement('td');
        used.textContent = c.candidate
          ? `${c.candidate.name} (${c.candidate.studentNumber}), ${timeOfDay(c.redeemedAt)}`
          : 'Not used';
        const act = document.createElement('td');
        if (!c.candidate) {
          const revoke = document.createElement('button');
          revoke.type = 'button';
          revoke.textContent = 'Revoke';
          revoke.dataset.code = c.code;
          revoke.setAttribute('aria-label', `Revoke ${c.code}`);
          act.append(revoke);
        }
        tr.append(code, type, used, act);
        return tr;
      }),
    );
  }

  async function release() {
    const ok = await confirmAction(
      'Release results?',
      `Students of “${exam.name}” will see their scores and whatever else the exam's settings show.`,
      'Release',
    );
    if (!ok) return;
    try {
      await admin.releaseResults(exam.id);
      say('Results released.');
      exam = (await reloadExams()).find((e) => e.id === exam.id) ?? exam;
      show(exam, paper);
    } catch (error) {
      say(`Results not released: ${error.message}`);
    }
  }

  async function exportCsv() {
    try {
      const res = await admin.resultsCsv(exam.id);
      const name = /filename="([^"]+)"/.exec(res.headers.get('content-disposition') ?? '')?.[1] ?? 'results.csv';
      const url = URL.createObjectURL(await res.blob());
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10_000);
      say(`Downloaded ${name}.`);
    } catch (error) {
      say(`Export failed: ${error.message}`);
    }
  }

  $('release-results').addEventListener('click', release);
  $('export-csv').addEventListener('click', exportCsv);
  $('issue-codes').addEventListener('submit', async (event) => {
    event.preventDefault();
    const count = Number($('code-count').value);
    try {
      const { issued } = await admin.issueCodes(exam.id, paper.id, count);
      say(`Issued ${plural(issued.length, 'code')}: ${issued.join(', ')}`);
      await showCodes();
    } catch (error) {
      say(`Codes not issued: ${error.message}`);
    }
  });
  $('code-rows').addEventListener('click', async (event) => {
    const code = event.target.closest('button[data-code]')?.dataset.code;
    if (!code) return;
    if (!(await confirmAction('Revoke this code?', `${code} will no longer let anyone in.`, 'Revoke'))) return;
    try {
      await admin.revokeCode(exam.id, code);
      say(`Revoked ${code}.`);
      await showCodes();
    } catch (error) {
      say(`Not revoked: ${error.message}`);
    }
  });

  function show(nextExam, nextPaper) {
    exam = nextExam;
    paper = nextPaper;
    $('results-state').textContent = resultsText(exam);
    $('release-results').hidden = exam.resultsReleased || exam.releaseMode === 'IMMEDIATE';
    const entrance = exam.category === 'ENTRANCE';
    $('codes-panel').hidden = !entrance;
    if (entrance) showCodes().catch((error) => say(`Codes could not be read: ${error.message}`));
  }

  return { show };
}
