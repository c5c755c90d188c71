// Refuses to package a page that would talk to the loopback reference server, or to any exam
// server over plain http unless ZAMA_PACKAGE_ALLOW_HTTP_SERVER=1. The committed defaults point at
// http://127.0.0.1:4000, which is right for `make run` and wrong on a school's machine. The settings are read exactly as the page build reads them (Vite's own loader:
// the environment first, then .env).
import { loadEnv } from 'vite';

const env = loadEnv('production', process.cwd(), 'REACT_APP_');
const server = env.REACT_APP_SERVER ?? '';
const socket = env.REACT_APP_SOCKET_SERVER ?? server;

// Schools serve exams over HTTPS: answers and sign-in tokens must not cross the school's network
// in the clear. A school that truly has only plain HTTP says so with this setting.
const ALLOW_HTTP = 'ZAMA_PACKAGE_ALLOW_HTTP_SERVER';
const allowHttp = process.env[ALLOW_HTTP] === '1';

// Why an address cannot serve a school's machines, or nothing when it can.
function unusable(address) {
  let url;
  try {
    url = new URL(address);
  } catch {
    return address ? 'not an address' : 'not set';
  }
  const host = url.hostname;
  if (host === 'localhost' || host === '[::1]' || host === '0.0.0.0' || /^127\./.test(host)) {
    return 'the loopback reference server of `make run`, which a school machine does not have';
  }
  if ((url.protocol === 'http:' || url.protocol === 'ws:') && !allowHttp) {
    return `plain ${url.protocol.slice(0, -1)}, which sends answers and sign-ins unencrypted (use https, or set ${ALLOW_HTTP}=1 to build it anyway)`;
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
