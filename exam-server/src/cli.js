#!/usr/bin/env node
// Invigilator CLI over the admin API.
//   EXAM_SERVER_URL (default http://127.0.0.1:4000) and EXAM_SERVER_ADMIN_TOKEN (required).
import { parseArgs } from 'node:util';

const USAGE = `usage: node exam-server/src/cli.js <command> [arguments]

  sessions [--student ID] [--type EXAM_TYPE_ID] [--status STATUS]   list sessions
  session <sessionId>                        one session with its saved answers
  pause <sessionId> | resume <sessionId>     pause or resume a session
  extend <sessionId> <seconds>               grant extra time
  submit <sessionId> | flag <sessionId>      hand a paper in (submitted or flagged)
  students                                   list students
  fault <operation|*> <http503|drop|error|delay> [--count N] [--code CODE] [--message TEXT] [--delay MS]
  faults | clear-faults                      list or remove injected faults
  drop-live                                  cut every live connection (clients reconnect)
  release <examId>                           release an exam's results
  advance-clock <seconds>                    move the server's clock forward
  backup [name]                              a consistent copy of the database, taken while the
                                             server runs, in its backup folder (name: a plain
                                             file name; by default one with the time)
`;

async function main(argv) {
  const { values, positionals } = parseArgs({
    args: argv,
    allowPositionals: true,
    options: {
      student: { type: 'string' },
      type: { type: 'string' },
      status: { type: 'string' },
      count: { type: 'string' },
      code: { type: 'string' },
      message: { type: 'string' },
      delay: { type: 'string' },
      help: { type: 'boolean', short: 'h' },
    },
  });
  const [command, ...args] = positionals;
  if (!command || values.help) {
    process.stdout.write(USAGE);
    return command ? 0 : 2;
  }
  const base = (process.env.EXAM_SERVER_URL || 'http://127.0.0.1:4000').replace(/\/$/, '');
  const token = process.env.EXAM_SERVER_ADMIN_TOKEN;
  if (!token) throw new Error('set EXAM_SERVER_ADMIN_TOKEN to the token the server was started with');

  const call = async (method, route, body) => {
    const res = await fetch(`${base}/admin${route}`, {
      method,
      headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await res.json().catch(() => ({}));
    if (!res.ok) throw new Error(reply.error ?? `HTTP ${res.status}`);
    return reply;
  };
  const need = (n) => {
    if (args.length < n) throw new Error(`${command} needs ${n} argument(s)\n\n${USAGE}`);
  };
  const id = () => encodeURIComponent(args[0]);

  let reply;
  switch (command) {
    case 'sessions': {
      const q = new URLSearchParams();
      if (values.student) q.set('studentId', values.student);
      if (values.type) q.set('examTypeId', values.type);
      if (values.status) q.set('status', values.status);
      const rows = await call('GET', `/sessions?${q}`);
      for (const r of rows) {
        console.log(
          [
            r.id,
            r.studentNumber,
            r.studentName,
            r.examTypeId,
            r.status,
            `attempt ${r.attemptNumber}`,
            `${r.questionsAnswered}/${r.totalQuestions} answered`,
            `used ${r.timeUsedSecs}s of ${r.timeAllowedSecs + r.extraTimeSecs}s`,
            `${r.violations} violations`,
          ].join('  '),
        );
      }
      return 0;
    }
    case 'session':
      need(1);
      reply = await call('GET', `/sessions/${id()}`);
      break;
    case 'pause':
    case 'resume':
    case 'submit':
    case 'flag':
      need(1);
      reply = await call('POST', `/sessions/${id()}/${command}`);
      break;
    case 'extend': {
      need(2);
      const secs = Number(args[1]);
      reply = await call('POST', `/sessions/${id()}/extend`, { secs });
      break;
    }
    case 'students':
      reply = await call('GET', '/students');
      break;
    case 'fault':
      need(2);
      reply = await call('POST', '/faults', {
        operation: args[0],
        mode: args[1],
        count: values.count === undefined ? undefined : Number(values.count),
        code: values.code,
        message: values.message,
        delayMs: values.delay === undefined ? undefined : Number(values.delay),
      });
      break;
    case 'faults':
      reply = await call('GET', '/faults');
      break;
    case 'clear-faults':
      reply = await call('DELETE', '/faults');
      break;
    case 'drop-live':
      reply = await call('POST', '/live/drop', {});
      break;
    case 'release':
      need(1);
      reply = await call('PATCH', `/exams/${id()}`, { resultsReleased: true });
      break;
    case 'advance-clock':
      need(1);
      reply = await call('POST', '/clock/advance', { secs: Number(args[0]) });
      break;
    case 'backup':
      reply = await call('POST', '/backup', args[0] === undefined ? {} : { name: args[0] });
      break;
    default:
      throw new Error(`unknown command "${command}"\n\n${USAGE}`);
  }
  console.log(JSON.stringify(reply, null, 2));
  return 0;
}

main(process.argv.slice(2)).then(
  (code) => process.exit(code),
  (e) => {
    console.error(`exam-server cli: ${e.message}`);
    process.exit(1);
  },
);
