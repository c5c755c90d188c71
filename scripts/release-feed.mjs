// The update feed of a release, and the version rule it keeps: a release is strictly newer
// (semantic-version order) than the one its feed already announces.
//   node scripts/release-feed.mjs check <version> <feed>     refuses a version not newer than the feed's
//   node scripts/release-feed.mjs write <feed> <version> <notes file> <platform> <url> <signature file>
import { existsSync, readFileSync, renameSync, writeFileSync } from 'node:fs';

const SEMVER =
  /^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(?:-((?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*)(?:\.(?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*))*))?(?:\+[0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*)?$/;

function fail(message) {
  console.error(`release: ${message}`);
  process.exit(1);
}

function parseVersion(text) {
  const m = SEMVER.exec(text);
  if (!m) return null;
  return { core: [m[1], m[2], m[3]].map(BigInt), pre: m[4] ? m[4].split('.') : [] };
}

// Semantic-version precedence: the core numbers, then a pre-release below its release, then the
// pre-release's identifiers one by one (numbers below words); build metadata does not count.
function compareVersions(a, b) {
  for (let i = 0; i < 3; i++) if (a.core[i] !== b.core[i]) return a.core[i] < b.core[i] ? -1 : 1;
  if (!a.pre.length || !b.pre.length) return (b.pre.length ? 1 : 0) - (a.pre.length ? 1 : 0);
  for (let i = 0; i < Math.min(a.pre.length, b.pre.length); i++) {
    const [x, y] = [a.pre[i], b.pre[i]];
    if (x === y) continue;
    const [nx, ny] = [/^\d+$/.test(x), /^\d+$/.test(y)];
    if (nx && ny) return BigInt(x) < BigInt(y) ? -1 : 1;
    if (nx !== ny) return nx ? -1 : 1;
    return x < y ? -1 : 1;
  }
  return Math.sign(a.pre.length - b.pre.length);
}

function check(version, feedFile) {
  const next = parseVersion(version);
  if (!next) fail(`"${version}" is not a semantic version (major.minor.patch)`);
  if (!existsSync(feedFile)) return;
  let released;
  try {
    released = JSON.parse(readFileSync(feedFile, 'utf8')).version;
  } catch (error) {
    fail(`cannot read the released feed ${feedFile}: ${error.message}`);
  }
  const previous = typeof released === 'string' ? parseVersion(released) : null;
  if (!previous) fail(`the released feed ${feedFile} has no readable version`);
  if (compareVersions(next, previous) <= 0) {
    fail(
      `version ${version} is not newer than ${released}, already released in ${feedFile}; raise package.json's version`,
    );
  }
}

function write(feedFile, version, notesFile, platform, url, signatureFile) {
  const notes = readFileSync(notesFile, 'utf8').trim();
  const feed = {
    version,
    ...(notes ? { notes } : {}),
    pub_date: new Date().toISOString().replace(/\.\d{3}Z$/, 'Z'),
    platforms: { [platform]: { url, signature: readFileSync(signatureFile).toString('base64') } },
  };
  writeFileSync(`${feedFile}.part`, `${JSON.stringify(feed, null, 2)}\n`);
  renameSync(`${feedFile}.part`, feedFile);
}

const [command, ...args] = process.argv.slice(2);
if (command === 'check' && args.length === 2) check(...args);
else if (command === 'write' && args.length === 6) write(...args);
else
  fail(`usage: release-feed.mjs check <version> <feed> | write <feed> <version> <notes> <platform> <url> <signature>`);
