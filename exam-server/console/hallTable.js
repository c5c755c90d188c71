// The hall's table: one keyed row per student, built once and then changed cell by cell. Changes
// are gathered and drawn once a frame; rows are moved only when the order or the filter asks
// for it, and the clock ticks rewrite only the cells whose text changed.
import { age, clock, STATE_LABEL, timeOfDay, violationLabel } from './format.js';
import { createGridKeys } from './gridKeys.js';
import { OPEN_STATES } from './hallModel.js';

const BUILD_PER_FRAME = 80;

const ACTIONS = [
  ['toggle', null],
  ['extend', 'Extend…'],
  ['submit', 'Hand in…'],
  ['flag', 'Flag…'],
];

// The table's rows are laid out as grids (each row contained, so a change redraws that row
// alone), which loses the native table roles: they are given back explicitly, as a grid's (the
// table is one tab stop, moved about with the arrows: see gridKeys.js).
function cell(tr, tag = 'td') {
  const el = document.createElement(tag);
  el.setAttribute('role', tag === 'th' ? 'rowheader' : 'gridcell');
  tr.append(el);
  return el;
}

/** Sets a node's text only when it changed (a cheap compare instead of a layout-dirtying write). */
function setText(node, text) {
  if (node.textContent !== text) node.textContent = text;
}

function setClass(node, name, on) {
  if (node.classList.contains(name) !== on) node.classList.toggle(name, on);
}

export function createHallTable({ tbody, empty, model, onSelectionChange }) {
  const views = new Map(); // studentId -> row view
  const grid = tbody.closest('table');
  const keys = createGridKeys(grid);
  const pending = new Set();
  let reorder = false;
  let frame = 0;

  function build(id) {
    const tr = document.createElement('tr');
    tr.setAttribute('role', 'row');
    tr.dataset.id = id;
    const pick = document.createElement('input');
    pick.type = 'checkbox';
    pick.dataset.pick = id;
    pick.tabIndex = -1;
    cell(tr).append(pick);
    const name = cell(tr, 'th');
    name.scope = 'row';
    const number = cell(tr);
    const klass = cell(tr);
    const state = document.createElement('span');
    state.className = 'state';
    cell(tr).append(state);
    const time = cell(tr);
    time.className = 'num';
    const answered = cell(tr);
    answered.className = 'num';
    const violations = cell(tr);
    const count = document.createElement('strong');
    const log = document.createElement('span');
    log.className = 'log';
    violations.append(count, log);
    const save = cell(tr);
    const actions = cell(tr);
    actions.className = 'row-actions';
    const buttons = {};
    for (const [action, label] of ACTIONS) {
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.action = action;
      b.dataset.id = id;
      b.tabIndex = -1;
      if (label) b.textContent = label;
      buttons[action] = b;
      actions.append(b);
    }
    const view = { tr, pick, name, number, klass, state, time, answered, count, log, save, buttons, painted: null };
    views.set(id, view);
    return view;
  }

  /** Writes the row's figures that depend on the clock (time left, last save). */
  function paintClock(view, entry, now) {
    const left = model.timeLeft(entry, now);
    const extra = entry.data.extraTimeSecs > 0 ? ` (+${Math.round(entry.data.extraTimeSecs / 60)} min)` : '';
    // A student yet to start shows the extra time set for them; a closed paper shows none.
    setText(view.time, left === null ? (entry.data.sessionId ? '—' : `—${extra}`) : `${clock(left)}${extra}`);
    const saved = model.saveAge(entry, now);
    const stale = model.isStale(entry, now);
    const never = OPEN_STATES.has(entry.data.state) ? 'none yet' : '—';
    setText(view.save, `${stale ? '⚠ late: ' : ''}${saved === null ? never : age(saved)}`);
    setClass(view.tr, 'stale', stale);
  }

  function paint(view, entry, now) {
    const d = entry.data;
    if (view.painted !== d) {
      const who = d.studentName ?? d.studentNumber ?? 'student';
      setText(view.name, d.studentName ?? '');
      setText(view.number, d.studentNumber ?? '');
      setText(view.klass, d.className ?? '');
      setText(view.state, STATE_LABEL[d.state] ?? d.state);
      view.state.className = `state state-${d.state}`;
      setText(view.answered, d.sessionId ? `${d.answered} / ${d.total}` : '—');
      setText(view.count, String(d.violations));
      setText(
        view.log,
        d.violationLog
          .slice(-3)
          .map((v) => `${violationLabel(v.type)} ${timeOfDay(v.at)}`)
          .join(', '),
      );
      setClass(view.tr, 'has-violations', d.violations > 0);
      view.pick.setAttribute('aria-label', `Select ${who}`);
      const open = d.sessionId !== null && OPEN_STATES.has(d.state);
      const toggle = view.buttons.toggle;
      setText(toggle, d.state === 'paused' ? 'Resume' : 'Pause');
      toggle.dataset.action = d.state === 'paused' ? 'resume' : 'pause';
      toggle.disabled = !(d.state === 'active' || d.state === 'paused');
      toggle.setAttribute('aria-label', `${d.state === 'paused' ? 'Resume' : 'Pause'} ${who}`);
      for (const key of ['extend', 'submit', 'flag']) {
        view.buttons[key].disabled = !open;
        view.buttons[key].setAttribute('aria-label', `${view.buttons[key].textContent.replace('…', '')} ${who}`);
      }
      view.painted = d;
    }
    paintClock(view, entry, now);
    const picked = model.selected.has(d.studentId);
    view.pick.checked = picked;
    if (view.tr.ariaSelected !== String(picked)) view.tr.ariaSelected = String(picked);
  }

  /**
   * Puts the rows on show in order. At most BUILD_PER_FRAME new rows are built in one frame (a
   * hall of 500 opens over a few frames, the first screenful first); returns false when rows
   * are still to come.
   */
  function placeRows(now) {
    const ids = model.shown(now);
    let budget = BUILD_PER_FRAME;
    let at = tbody.firstElementChild;
    for (const id of ids) {
      let view = views.get(id);
      if (!view) {
        if (budget === 0) return false;
        budget -= 1;
        view = build(id);
      }
      if (view.tr !== at) tbody.insertBefore(view.tr, at);
      else at = at.nextElementSibling;
    }
    while (at) {
      const next = at.nextElementSibling;
      at.remove();
      at = next;
    }
    empty.hidden = ids.length > 0;
    return true;
  }

  function flush() {
    frame = 0;
    const now = Date.now();
    // Moving or removing the focused row, or disabling its focused button, takes the focus
    // away; it is given back below.
    const hadFocus = grid.contains(document.activeElement);
    const placed = reorder ? placeRows(now) : true;
    for (const id of pending) {
      const entry = model.get(id);
      const view = views.get(id);
      if (entry && view) paint(view, entry, now);
    }
    if (reorder) {
      // Rows placed for the first time are painted here.
      for (const tr of tbody.children) {
        const view = views.get(tr.dataset.id);
        if (view.painted === null) paint(view, model.get(tr.dataset.id), now);
      }
      onSelectionChange();
    }
    pending.clear();
    keys.settle(hadFocus);
    reorder = !placed;
    if (!placed) schedule();
  }

  const schedule = () => {
    if (!frame) frame = requestAnimationFrame(flush);
  };

  return {
    /** A student's row changed (`moved`: its place or visibility may change too). */
    changed(id, moved) {
      pending.add(id);
      if (moved) reorder = true;
      schedule();
    },
    /** Filter, sort or a whole new set of rows: place every row again. */
    relayout() {
      for (const id of views.keys()) pending.add(id);
      reorder = true;
      schedule();
    },
    reset() {
      views.clear();
      tbody.replaceChildren();
      pending.clear();
      keys.reset();
      keys.settle(false);
    },
    /** The once-a-second pass over the clocks of the rows on show. */
    tick() {
      const now = Date.now();
      for (const tr of tbody.children) {
        const view = views.get(tr.dataset.id);
        const entry = model.get(tr.dataset.id);
        if (view && entry) paintClock(view, entry, now);
      }
    },
    shownIds: () => [...tbody.children].map((tr) => tr.dataset.id),
    /** Marks a row as waiting for the server's answer to an action. */
    setBusy(id, busy) {
      const view = views.get(id);
      if (!view) return;
      if (busy) view.tr.setAttribute('aria-busy', 'true');
      else view.tr.removeAttribute('aria-busy');
    },
  };
}
