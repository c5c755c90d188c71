// Keyboard movement in the hall's grid. The whole table is one tab stop: exactly one cell (or the
// checkbox a cell holds) has tabindex 0 and the arrows move it, so Tab passes a hall of 500 in
// one press. Row 0 is the heading row; a student's actions are entered with Enter and left with
// Escape. The table's controls are built with tabindex -1; a cell has a tabindex only while it is
// the stop (thousands of focusable cells slow the rows' containment down several fold).
const PAGE_ROWS = 10;

/** The element a cell gives the focus to: the checkbox it holds, or the cell itself. */
function target(tr, col) {
  const cell = tr?.cells[col];
  return cell ? (cell.querySelector('input') ?? cell) : null;
}

const enabledButtons = (cell) => [...cell.querySelectorAll('button')].filter((b) => !b.disabled);

export function createGridKeys(table) {
  let stop = null;
  let chosen = false; // the stop was put where it is by the invigilator, not by default
  const rows = () => [...table.tHead.rows, ...table.tBodies[0].rows];

  function setStop(el, byHand = true) {
    chosen = byHand;
    if (stop === el) return;
    if (stop?.matches('th, td')) stop.removeAttribute('tabindex');
    else if (stop) stop.tabIndex = -1;
    stop = el;
    if (el) el.tabIndex = 0;
  }

  function focusAt(row, col) {
    const list = rows();
    const tr = list[Math.max(0, Math.min(row, list.length - 1))];
    const el = target(tr, Math.max(0, Math.min(col, tr.cells.length - 1)));
    setStop(el);
    el?.focus();
  }

  /** Moves among the student's action buttons, or back to the grid. */
  function buttonKey(event, button) {
    const cell = button.closest('td');
    const buttons = enabledButtons(cell);
    const at = buttons.indexOf(button);
    const step = { ArrowLeft: -1, ArrowRight: 1 }[event.key];
    if (step) {
      buttons[at + step]?.focus();
    } else if (event.key === 'Escape') {
      cell.focus();
    } else if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
      focusAt(rows().indexOf(cell.parentElement) + (event.key === 'ArrowUp' ? -1 : 1), cell.cellIndex);
    } else {
      return; // Enter and Space press the button; Tab leaves the table.
    }
    event.preventDefault();
  }

  function cellKey(event, cell) {
    const tr = cell.parentElement;
    const list = rows();
    const row = list.indexOf(tr);
    const col = cell.cellIndex;
    const last = tr.cells.length - 1;
    const inBody = row > 0;
    const moves = {
      ArrowDown: [row + 1, col],
      ArrowUp: [row - 1, col],
      PageDown: [row + PAGE_ROWS, col],
      PageUp: [row - PAGE_ROWS, col],
      ArrowRight: [row, col + 1],
      ArrowLeft: [row, col - 1],
      Home: event.ctrlKey ? [0, col] : [row, 0],
      End: event.ctrlKey ? [list.length - 1, col] : [row, last],
    };
    if (moves[event.key]) {
      focusAt(...moves[event.key]);
    } else if (event.key === ' ' && inBody && event.target === cell) {
      // Space anywhere in a student's row ticks the row (on the checkbox itself it does so natively).
      tr.cells[0].querySelector('input')?.click();
    } else if (event.key === 'Enter' && inBody) {
      enabledButtons(tr.cells[last])[0]?.focus();
    } else {
      return;
    }
    event.preventDefault();
  }

  table.addEventListener('keydown', (event) => {
    if (event.altKey || event.metaKey) return;
    const button = event.target.closest('button');
    if (button) return buttonKey(event, button);
    const cell = event.target.closest('th, td');
    if (cell) cellKey(event, cell);
  });
  // A click or a focused button moves the tab stop to its cell, so Tab leaves from there.
  table.addEventListener('focusin', (event) => {
    const cell = event.target.closest('th, td');
    if (cell) setStop(target(cell.parentElement, cell.cellIndex));
  });

  for (const input of table.tHead.querySelectorAll('input')) input.tabIndex = -1;

  return {
    /**
     * After the rows changed: a tab stop not yet moved, or whose row left the table, goes to the
     * first student's name (the heading's checkbox in an empty hall), and a focus lost comes back.
     */
    settle(hadFocus) {
      if (!chosen || !table.contains(stop)) {
        const first = table.tBodies[0].rows[0];
        setStop(first ? target(first, 1) : target(table.tHead.rows[0], 0), false);
      }
      // (A disabled button loses the focus only at the next rendering, so it is not waited for.)
      const held = document.activeElement;
      if (hadFocus && (!table.contains(held) || held.disabled)) stop.focus({ preventScroll: true });
    },
    /** A new hall: the stop goes back to its first place. */
    reset() {
      chosen = false;
    },
  };
}
