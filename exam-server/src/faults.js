// Fault injection for tests: rules set through the admin API and consumed by /graphql.
//   mode "http503": answer 503 with no data; "drop": close the connection without a reply;
//   "error": a GraphQL error with the given code and message; "delay": wait delayMs, then go on.
// A rule matches an operation name or root field name ("*" or none for every operation)
// and applies to the next `count` matching requests (all of them when count is absent).

export const FAULT_MODES = new Set(['http503', 'drop', 'error', 'delay']);

export function createFaults() {
  let rules = [];
  let nextId = 1;
  return {
    add(options) {
      const mode = options?.mode;
      if (!FAULT_MODES.has(mode)) throw new Error(`mode must be one of ${[...FAULT_MODES].join(', ')}`);
      const count = options.count === undefined || options.count === null ? null : Number(options.count);
      if (count !== null && (!Number.isInteger(count) || count < 1))
        throw new Error('count must be a whole number above 0');
      const delayMs = Number(options.delayMs ?? 0);
      if (!Number.isFinite(delayMs) || delayMs < 0 || delayMs > 120_000)
        throw new Error('delayMs must be from 0 to 120000');
      if (mode === 'delay' && delayMs === 0) throw new Error('a delay rule needs delayMs');
      if (options.operation !== undefined && options.operation !== null && typeof options.operation !== 'string') {
        throw new Error('operation must be a text');
      }
      const rule = {
        id: nextId++,
        operation: options.operation && options.operation !== '*' ? options.operation : null,
        mode,
        count,
        delayMs,
        code: typeof options.code === 'string' ? options.code : 'INTERNAL_SERVER_ERROR',
        message: typeof options.message === 'string' ? options.message : 'Injected failure',
      };
      rules.push(rule);
      return { ...rule };
    },
    clear() {
      rules = [];
    },
    list: () => rules.map((r) => ({ ...r })),
    /** Rules that apply to this request, each used up once (delays first, then at most one failure). */
    take(operationName, fieldName) {
      const applies = (r) => r.operation === null || r.operation === operationName || r.operation === fieldName;
      const use = (r) => {
        if (r.count !== null) {
          r.count -= 1;
          if (r.count <= 0) rules = rules.filter((x) => x !== r);
        }
        return { ...r };
      };
      const delays = rules.filter((r) => r.mode === 'delay' && applies(r)).map(use);
      const failure = rules.find((r) => r.mode !== 'delay' && applies(r));
      return { delayMs: delays.reduce((s, r) => s + r.delayMs, 0), failure: failure ? use(failure) : null };
    },
  };
}
