// `make release` (scripts/release.sh): what it refuses before building anything, and what it made
// for the update test (HOST_E2E_RELEASE_DIR, the tree released as the next version with the test
// key; scripts/test-host-e2e.sh makes it): a feed and a package that verify with minisign.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

const ROOT = path.resolve(__dirname, '../..');
const FIXTURES = path.join(ROOT, 'host/tests/fixtures/update');
const RELEASE_DIR = process.env.HOST_E2E_RELEASE_DIR ?? '';
const VERSION = (JSON.parse(readFileSync(path.join(ROOT, 'package.json'), 'utf8')) as { version: string }).version;
// A test key with a password (minisign -G), committed like the keys in FIXTURES: it signs nothing.
const LOCKED = path.join(__dirname, 'fixtures/locked-key');
const PASSWORD = 'correct horse battery staple';

describe('make release refuses', () => {
  let work: string;
  const good = () => ({
    ZAMA_RELEASE_KEY: path.join(FIXTURES, 'test-key.key'),
    ZAMA_RELEASE_PUBKEY: path.join(FIXTURES, 'test-key.pub'),
    ZAMA_RELEASE_BASE_URL: 'https://downloads.example/releases/download/v9',
    ZAMA_RELEASE_NOTES: path.join(work, 'notes.txt'),
    ZAMA_RELEASE_OUT: path.join(work, 'out'),
    ZAMA_RELEASE_DRY_RUN: '1',
  });
  // Runs the release with the environment given (unset: a variable taken away); its input is
  // not a terminal. Not in a blocking call: a key with a password takes the test runner a while.
  function release(env: Record<string, string | undefined>): Promise<{ status: number | null; output: string }> {
    const merged: Record<string, string> = {};
    for (const [k, v] of Object.entries({ ...process.env, ...env })) if (v !== undefined) merged[k] = v;
    for (const k of Object.keys(merged)) if (k.startsWith('ZAMA_RELEASE_') && !(k in env)) delete merged[k];
    const child = spawn(path.join(ROOT, 'scripts/release.sh'), { env: merged, stdio: ['pipe', 'pipe', 'pipe'] });
    child.stdin.end();
    let output = '';
    child.stdout.on('data', (d) => (output += d));
    child.stderr.on('data', (d) => (output += d));
    return new Promise((resolve) => child.on('close', (status) => resolve({ status, output })));
  }

  beforeAll(() => {
    work = mkdtempSync(path.join(tmpdir(), 'zama-release-'));
    writeFileSync(path.join(work, 'notes.txt'), 'Answers are saved sooner.\n');
  });
  afterAll(() => rmSync(work, { recursive: true, force: true }));

  it('nothing when every check passes (a dry run stops before building)', async () => {
    const r = await release(good());
    expect(r.output).toContain(`release: ${VERSION} for linux-`);
    expect(r.status).toBe(0);
  });

  it.each([
    ['without a key', { ZAMA_RELEASE_KEY: undefined }, 'no signing key: set ZAMA_RELEASE_KEY'],
    ['with a key file that is not there', { ZAMA_RELEASE_KEY: '/nonexistent/zama.key' }, 'ZAMA_RELEASE_KEY: no file'],
    [
      'with a key whose public half is not the release key',
      { ZAMA_RELEASE_KEY: path.join(FIXTURES, 'other-key.key') },
      'is not the release key: its public half does not match',
    ],
    ['without a release public key', { ZAMA_RELEASE_PUBKEY: '/nonexistent/release-key.pub' }, 'no release public key'],
    ['without a download address', { ZAMA_RELEASE_BASE_URL: undefined }, 'no download address'],
    ['with a download address that is not one', { ZAMA_RELEASE_BASE_URL: 'downloads.example' }, 'not an http(s) address'],
    ['without release notes', { ZAMA_RELEASE_NOTES: '/nonexistent/notes.txt' }, 'no release notes'],
    ['a version that is not a semantic version', { ZAMA_RELEASE_VERSION: '1.0' }, '"1.0" is not a semantic version'],
  ])('%s', async (_, change, said) => {
    const r = await release({ ...good(), ...change });
    expect(r.status).not.toBe(0);
    expect(r.output).toContain(said);
  });

  it.each([
    ['the same version', VERSION, true],
    ['an older version', '0.9.9', true],
    ['a pre-release of the released version', `${VERSION}-rc.1`, true],
    ['the released version with other build metadata', `${VERSION}+rebuilt`, true],
    ['a newer version', '99.0.0', false],
  ])('a version already released: %s against a feed of this version', async (_, version, refused) => {
    const out = path.join(work, `out-${version}`);
    mkdirSync(out, { recursive: true });
    writeFileSync(path.join(out, 'latest.json'), JSON.stringify({ version: VERSION }));
    const r = await release({ ...good(), ZAMA_RELEASE_OUT: out, ZAMA_RELEASE_VERSION: version });
    if (refused) {
      expect(r.status).not.toBe(0);
      expect(r.output).toContain(`version ${version} is not newer than ${VERSION}, already released`);
    } else {
      expect(r.output).toContain(`release: ${version} for`);
      expect(r.status).toBe(0);
    }
  });

  it('takes the password on its input and never prints it; a wrong one is refused', async () => {
    const locked = { ZAMA_RELEASE_KEY: `${LOCKED}.key`, ZAMA_RELEASE_PUBKEY: `${LOCKED}.pub` };
    const right = await release({ ...good(), ...locked, ZAMA_RELEASE_PASSWORD: PASSWORD });
    expect(right.status).toBe(0);
    const wrong = await release({ ...good(), ...locked, ZAMA_RELEASE_PASSWORD: 'not the password' });
    expect(wrong.status).not.toBe(0);
    expect(wrong.output).toContain('cannot read the secret key');
    for (const r of [right, wrong]) {
      expect(r.output).not.toContain(PASSWORD);
      expect(r.output).not.toContain('not the password');
    }
  }, 300_000); // minisign derives the key from the password with scrypt: about 3 s each on an idle machine
});

describe.skipIf(!RELEASE_DIR)('what make release made', () => {
  it('a feed announcing the package under the download address, signed with the trusted comment the host checks', () => {
    const feed = JSON.parse(readFileSync(path.join(RELEASE_DIR, 'latest.json'), 'utf8'));
    const [platform, entry] = Object.entries(feed.platforms as Record<string, { url: string; signature: string }>)[0];
    expect(Object.keys(feed.platforms)).toEqual([`linux-${process.arch === 'x64' ? 'x86_64' : process.arch}`]);
    expect(feed.version).not.toBe(VERSION);
    expect(feed.notes).toBe(readFileSync(path.join(ROOT, 'e2e/host/release-notes.txt'), 'utf8').trim());
    expect(feed.pub_date).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
    expect(Math.abs(Date.parse(feed.pub_date) - Date.now())).toBeLessThan(24 * 3600 * 1000);
    const name = `zama-cbt-${feed.version}-${platform}`;
    expect(entry.url).toMatch(new RegExp(`^http://127\\.0\\.0\\.1:\\d+/releases/download/v${feed.version}/${name}$`));
    expect(readdirSync(RELEASE_DIR).sort()).toEqual(['latest.json', name, `${name}.minisig`]);

    // The feed's signature is the signature file beside the package, and verifies with the key.
    const signature = Buffer.from(entry.signature, 'base64').toString('utf8');
    expect(signature).toBe(readFileSync(path.join(RELEASE_DIR, `${name}.minisig`), 'utf8'));
    expect(signature.split('\n')[2]).toBe(`trusted comment: version=${feed.version} platform=${platform}`);
    const pkg = path.join(RELEASE_DIR, name);
    expect(existsSync(pkg)).toBe(true);
    const verified = spawnSync('minisign', ['-V', '-p', path.join(FIXTURES, 'test-key.pub'), '-m', pkg, '-x', `${pkg}.minisig`], {
      encoding: 'utf8',
    });
    expect(verified.status).toBe(0);
    expect(verified.stdout).toContain(`version=${feed.version} platform=${platform}`);
  });
});
