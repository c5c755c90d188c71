// Refuses to package a page that would talk to the loopback reference server. The committed
// defaults point at http://127.0.0.1:4000, which is right for `make run` and wrong on a school's
// machine. The settings are read exactly as the page build reads them (Vite's own loader:
// the environment first, then .env).
import { loadEnv } from 'vite';

const env = loadEnv('production', process.cwd(), 'REACT_APP_');
const server = env.REACT_APP_SERVER ?? '';
const socket = env.REACT_APP_SOCKET_SERVER ?? server;

// Why an address cannot serve a school's machines, or nothing when it can.
function unusable(address) {
  let host;
  try {
    host = new URL(address).hostname;
  } catch {
    return address ? 'not an address' : 'not set';
  }
  if (host === 'localhost' || host === '[::1]' || host === '0.0.0.0' || /^127\./.test(host)) {
    return 'the loopback reference server of `make run`, which a school machine does not have';
  }
  return undefined;
}

const wrong = [
  ['REACT_APP_SERVER', server],
  ['REACT_APP_SOCKET_SERVER', socket],
]
  .map(([name, value]) => [name, value, unusable(value)])
  .filter(([, , why]) => why);
if (wrong.length > 0) {
  for (const [name, value, why] of wrong) console.error(`package: ${name} is "${value}": ${why}.`);
  console.error(
    "package: a package needs the school's exam server address, given at build time. For example:\n" +
      '  REACT_APP_SERVER=https://exam.school.example REACT_APP_SOCKET_SERVER=https://exam.school.example make package',
  );
  process.exit(1);
}
console.log(`package: exam server ${server}, live channel ${socket}`);
