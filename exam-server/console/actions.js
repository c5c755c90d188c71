// The invigilator's actions on sessions: pause, resume, extend, hand in and flag, for one
// student, the selected students or the whole hall, each through the admin API's own session
// actions. A row changes only when the server announces the change; until then it shows busy.
import { admin } from './api.js';
import { askMinutes, confirmAction } from './dialog.js';
import { plural } from './format.js';

/** Which rows each action applies to. */
const APPLIES = {
  pause: (d) => d.state === 'active',
  resume: (d) => d.state === 'paused',
  extend: (d) => ['briefing', 'active', 'paused'].includes(d.state),
  submit: (d) => ['briefing', 'active', 'paused'].includes(d.state),
  flag: (d) => ['briefing', 'active', 'paused'].includes(d.state),
};

const DONE = {
  pause: 'Paused',
  resume: 'Resumed',
  extend: 'Extended the time of',
  submit: 'Handed in',
  flag: 'Flagged',
};
const VERB = { pause: 'Pause', resume: 'Resume', extend: 'Extend', submit: 'Hand in', flag: 'Flag' };
const PARALLEL = 4;

export function createActions({ model, table, say }) {
  /** Runs `action` on every row, a few requests at a time; resolves with the failures. */
  async function runAll(entries, action, secs) {
    const failures = [];
    const queue = [...entries];
    const worker = async () => {
      for (let entry = queue.shift(); entry; entry = queue.shift()) {
        const d = entry.data;
        table.setBusy(d.studentId, true);
        try {
          await admin.act(d.sessionId, action, secs);
        } catch (error) {
          failures.push(`${d.studentName ?? d.studentNumber}: ${error.message}`);
        } finally {
          table.setBusy(d.studentId, false);
        }
      }
    };
    await Promise.all(Array.from({ length: PARALLEL }, worker));
    return failures;
  }

  /** `scope`: a student id, "selected" or "hall". */
  async function perform(action, scope) {
    const whole = scope === 'hall';
    const picked =
      scope === 'selected'
        ? [...model.selected].map((id) => model.get(id)).filter(Boolean)
        : whole
          ? [...model.all()]
          : [model.get(scope)].filter(Boolean);
    const entries = picked.filter((e) => e.data.sessionId && APPLIES[action](e.data));
    if (entries.length === 0) {
      say(`No ${scope === 'selected' ? 'selected ' : ''}student can be given “${VERB[action]}” now.`);
      return;
    }
    const who =
      entries.length === 1 && !whole
        ? (entries[0].data.studentName ?? entries[0].data.studentNumber)
        : plural(entries.length, 'student');
    const target = whole ? `the whole hall (${who})` : who;
    let secs;
    if (action === 'extend') {
      const minutes = await askMinutes(
        `Extend the time of ${target}`,
        'The added minutes count on top of any extra time already given.',
      );
      if (minutes === null) return;
      secs = minutes * 60;
    } else if (whole || action === 'submit' || action === 'flag') {
      const texts = {
        pause: `Pause the paper of ${target}? Their time stops until you resume it.`,
        resume: `Resume the paper of ${target}?`,
        submit: `Hand in the paper of ${target} now? The answers saved so far are marked; this cannot be undone.`,
        flag: `Flag the paper of ${target}? It is handed in for review and cannot be sat again.`,
      };
      const ok = await confirmAction(`${VERB[action]} ${whole ? 'all' : ''}`.trim() + '?', texts[action], VERB[action]);
      if (!ok) return;
    }
    say(`${VERB[action]}: sending for ${who}…`);
    const failures = await runAll(entries, action, secs);
    const done = entries.length - failures.length;
    const head = done > 0 ? `${DONE[action]} ${plural(done, 'student')}.` : '';
    say(failures.length ? `${head} Not done for ${failures.length}: ${failures.join('; ')}`.trim() : head);
  }

  return { perform };
}
