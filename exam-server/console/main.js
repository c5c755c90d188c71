// The invigilator's console: sign in with the admin token, choose an exam and a paper type, then
// watch and run the hall live. Every student-supplied text reaches the page as text only.
import { createActions } from './actions.js';
import { admin, forgetToken, onTokenRefused, signInWith, storedToken, storeToken } from './api.js';
import { createExamTools } from './examTools.js';
import { createHallModel } from './hallModel.js';
import { createHallTable } from './hallTable.js';
import { LIVE_STATE, openLiveHall } from './liveHall.js';

const $ = (id) => document.getElementById(id);
const VIEWS = ['sign-in-view', 'scope-view', 'hall-view'];

let exams = [];
let live = null;
let ticker = 0;

const model = createHallModel();
const say = (text) => {
  $('action-status').textContent = text;
};
const table = createHallTable({
  tbody: $('hall-rows'),
  empty: $('hall-empty'),
  model,
  onSelectionChange: showSelection,
});
const actions = createActions({ model, table, say });
const tools = createExamTools({ say, reloadExams });

function showView(id) {
  for (const view of VIEWS) $(view).hidden = view !== id;
  $('session-bar').hidden = id === 'sign-in-view';
  if (id === 'sign-in-view') return $('token').focus();
  // The new view's heading takes the focus, so a screen reader starts there.
  const heading = $(id).querySelector('h1');
  heading.tabIndex = -1;
  heading.focus();
}

function showSelection() {
  const shown = table.shownIds();
  $('selected-count').textContent = `${model.selected.size} selected`;
  const all = $('select-all');
  const picked = shown.filter((id) => model.selected.has(id)).length;
  all.checked = shown.length > 0 && picked === shown.length;
  all.indeterminate = picked > 0 && picked < shown.length;
}

function showCounts() {
  const c = model.counts();
  const items = [
    ['Students', c.expected],
    ['Started', c.started],
    ['Active', c.active],
    ['Paused', c.paused],
    ['Handed in', c.handedIn],
    ['Flagged', c.flagged],
    ['Violations', c.violations],
  ];
  const dl = $('counts');
  if (dl.children.length !== items.length * 2) {
    dl.replaceChildren(
      ...items.flatMap(([label]) => {
        const wrap = [document.createElement('dt'), document.createElement('dd')];
        wrap[0].textContent = label;
        return wrap;
      }),
    );
  }
  items.forEach(([, n], i) => {
    const dd = dl.children[i * 2 + 1];
    if (dd.textContent !== String(n)) dd.textContent = String(n);
  });
}

let countsFrame = 0;
const scheduleCounts = () => {
  countsFrame ||= requestAnimationFrame(() => {
    countsFrame = 0;
    showCounts();
  });
};

function takeRow(row) {
  const before = model.get(row.studentId)?.data;
  const entry = model.put(row, Date.now());
  if (!entry) return;
  table.changed(row.studentId, model.movesRow(before, row));
  scheduleCounts();
}

async function catchUp(typeId) {
  try {
    const hall = await admin.hall(typeId);
    for (const row of hall.rows) takeRow(row);
    table.relayout();
  } catch (error) {
    say(`The hall could not be read: ${error.message}`);
  }
}

function closeHall() {
  live?.close();
  live = null;
  clearInterval(ticker);
  model.clear();
  table.reset();
}

function openHall(exam, paper) {
  closeHall();
  $('hall-title').textContent = `${exam.name} · ${paper.type}`;
  document.title = `${paper.type} · Invigilator's console`;
  say('');
  showCounts();
  showSelection();
  tools.show(exam, paper);
  showView('hall-view');
  live = openLiveHall({
    token: storedToken(),
    examTypeId: paper.id,
    onRow: takeRow,
    onCatchUp: () => catchUp(paper.id),
    onState: (state) => {
      $('live-state').textContent = LIVE_STATE[state];
      $('live-state').dataset.state = state;
    },
  });
  ticker = setInterval(() => table.tick(), 1000);
}

async function reloadExams() {
  exams = await admin.exams();
  return exams;
}

function fillPapers() {
  const exam = exams.find((e) => e.id === $('exam-select').value);
  $('paper-select').replaceChildren(
    ...(exam?.types ?? []).map((t) => new Option(`${t.type}${t.isActive ? '' : ' (closed)'}`, t.id)),
  );
}

function showScope() {
  closeHall();
  $('exam-select').replaceChildren(...exams.map((e) => new Option(e.name, e.id)));
  fillPapers();
  showView('scope-view');
}

function signOut(message = '') {
  closeHall();
  forgetToken();
  $('token').value = '';
  $('sign-in-error').textContent = message;
  showView('sign-in-view');
}

const SIGN_IN_REFUSAL = {
  401: 'That admin token is not right. Check it and try again.',
  404: 'This exam server has no admin token set, so the console is off.',
};

$('sign-in-form').addEventListener('submit', async (event) => {
  event.preventDefault();
  const token = $('token').value.trim();
  const error = $('sign-in-error');
  if (!token) {
    error.textContent = 'Enter the admin token.';
    return;
  }
  error.textContent = '';
  try {
    exams = await signInWith(token);
    storeToken(token);
    $('token').value = '';
    showScope();
  } catch (e) {
    error.textContent = SIGN_IN_REFUSAL[e.status] ?? e.message;
    $('token').select();
  }
});

$('exam-select').addEventListener('change', fillPapers);
$('scope-form').addEventListener('submit', (event) => {
  event.preventDefault();
  const exam = exams.find((e) => e.id === $('exam-select').value);
  const paper = exam?.types.find((t) => t.id === $('paper-select').value);
  if (exam && paper) openHall(exam, paper);
});
$('change-paper').addEventListener('click', showScope);
$('sign-out').addEventListener('click', () => signOut());
onTokenRefused(() => signOut('The exam server no longer accepts this admin token. Sign in again.'));

$('search').addEventListener('input', (e) => {
  model.view.search = e.target.value.trim();
  table.relayout();
});
$('status-filter').addEventListener('change', (e) => {
  model.view.state = e.target.value;
  table.relayout();
});
$('sort').addEventListener('change', (e) => {
  model.view.sort = e.target.value;
  table.relayout();
});

$('hall-rows').addEventListener('click', (event) => {
  const button = event.target.closest('button[data-action]');
  if (button) actions.perform(button.dataset.action, button.dataset.id);
});
$('hall-rows').addEventListener('change', (event) => {
  const id = event.target.dataset?.pick;
  if (!id) return;
  if (event.target.checked) model.selected.add(id);
  else model.selected.delete(id);
  table.changed(id);
  showSelection();
});
$('select-all').addEventListener('change', (event) => {
  for (const id of table.shownIds()) {
    if (event.target.checked) model.selected.add(id);
    else model.selected.delete(id);
  }
  table.relayout();
});
$('clear-selection').addEventListener('click', () => {
  model.selected.clear();
  table.relayout();
});
for (const button of document.querySelectorAll('button[data-scope]')) {
  button.addEventListener('click', () => actions.perform(button.dataset.action, button.dataset.scope));
}

// A reload keeps the tab signed in (session storage); a closed tab forgets the token.
if (storedToken()) {
  reloadExams()
    .then(showScope)
    .catch((e) => signOut(e.status === 401 ? SIGN_IN_REFUSAL[401] : e.message));
} else {
  showView('sign-in-view');
}
