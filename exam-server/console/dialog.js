// The one modal dialog: a confirmation, or a number of minutes to add. Resolves with the
// answer (false or null when cancelled); Escape and Cancel both cancel.
const $ = (id) => document.getElementById(id);

function open({ title, text, ok, minutes }) {
  const dialog = $('dialog');
  $('dialog-title').textContent = title;
  $('dialog-text').textContent = text;
  $('dialog-ok').textContent = ok;
  $('dialog-minutes').hidden = !minutes;
  const input = $('dialog-minutes-input');
  if (minutes) input.value = '5';
  dialog.returnValue = 'cancel';
  dialog.showModal();
  (minutes ? input : $('dialog-cancel')).focus();
  if (minutes) input.select();
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => resolve(dialog.returnValue === 'ok'), { once: true });
  });
}

export const confirmAction = (title, text, ok) => open({ title, text, ok, minutes: false });

/** Asks for whole minutes from 1 to 360; null when cancelled or not a whole number in range. */
export async function askMinutes(title, text) {
  if (!(await open({ title, text, ok: 'Extend', minutes: true }))) return null;
  const value = Number($('dialog-minutes-input').value);
  return Number.isInteger(value) && value >= 1 && value <= 360 ? value : null;
}
