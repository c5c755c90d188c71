// Consistent copies of the database while the server runs, through SQLite's online backup: the
// pages are copied a hundred at a time between requests, and a change the server commits in
// between is carried into the copy as well, so the copy is the database as of its last step.
// Copies go to the backup folder; one is written under a temporary name and renamed once whole
// and on disk, so a file with a backup's name is always a complete database.
import fs from 'node:fs';
import path from 'node:path';
import { AdminError } from './errors.js';

const NAME = /^[A-Za-z0-9][A-Za-z0-9._-]{0,99}$/;

/** The default name of a copy taken at `ms`: exam-server-2026-12-13T19-05-00-123Z.sqlite */
export const backupName = (ms) => `exam-server-${new Date(ms).toISOString().replace(/[:.]/g, '-')}.sqlite`;

function syncPath(file, flags = 'r') {
  const fd = fs.openSync(file, flags);
  try {
    fs.fsyncSync(fd);
  } finally {
    fs.closeSync(fd);
  }
}

/**
 * Copies the open database `db` into `dir` as `name` (a plain file name; by default one with the
 * time). Refuses a name that is taken. Resolves to `{ file, bytes, pages }`.
 */
export async function backupDatabase(db, dir, name = backupName(Date.now())) {
  if (typeof name !== 'string' || !NAME.test(name))
    throw new AdminError(400, 'name must be a plain file name: letters, digits, dots, dashes and underscores');
  fs.mkdirSync(dir, { recursive: true });
  const file = path.join(dir, name);
  const partial = `${file}.partial`;
  if (fs.existsSync(file)) throw new AdminError(409, `A backup named ${name} already exists`);
  fs.rmSync(partial, { force: true });
  try {
    const { totalPages } = await db.backup(partial);
    syncPath(partial, 'r+');
    fs.renameSync(partial, file);
    syncPath(dir);
    return { file, bytes: fs.statSync(file).size, pages: totalPages };
  } finally {
    fs.rmSync(partial, { force: true });
  }
}
