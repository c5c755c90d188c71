// The admin API as the console calls it: the token from this tab's session storage, sent only
// in the Authorization header, never in an address or a log.
const TOKEN_KEY = 'zama-invigilator-token';

export const storedToken = () => sessionStorage.getItem(TOKEN_KEY);
export const storeToken = (token) => sessionStorage.setItem(TOKEN_KEY, token);
export const forgetToken = () => sessionStorage.removeItem(TOKEN_KEY);

/** A refused admin request: the HTTP status (0 when the server could not be reached) and its message. */
export class AdminRequestError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

/** Listeners told when the server no longer accepts the token (a 401 after signing in). */
const signedOutListeners = new Set();
export const onTokenRefused = (listener) => signedOutListeners.add(listener);

async function send(method, route, { body, token = storedToken(), raw = false } = {}) {
  let res;
  try {
    res = await fetch(`/admin${route}`, {
      method,
      headers: {
        authorization: `Bearer ${token ?? ''}`,
        ...(body === undefined ? {} : { 'content-type': 'application/json' }),
      },
      body: body === undefined ? undefined : JSON.stringify(body),
      cache: 'no-store',
      credentials: 'omit',
    });
  } catch {
    throw new AdminRequestError(0, 'The exam server cannot be reached. Check the network and try again.');
  }
  if (res.ok) return raw ? res : res.json();
  const reply = await res.json().catch(() => null);
  const message = reply?.error ?? reply?.errors?.[0]?.message ?? `The exam server answered ${res.status}.`;
  // Only a token already signed in with counts as refused later; a sign-in's own 401 is its answer.
  if (res.status === 401 && token !== null && token === storedToken())
    for (const listener of signedOutListeners) listener();
  throw new AdminRequestError(res.status, message);
}

/** Checks a token by listing the exams with it; resolves with the exams. */
export const signInWith = (token) => send('GET', '/exams', { token });

export const admin = {
  exams: () => send('GET', '/exams'),
  hall: (typeId) => send('GET', `/hall/${encodeURIComponent(typeId)}`),
  act: (sessionId, action, secs) =>
    send('POST', `/sessions/${encodeURIComponent(sessionId)}/${action}`, {
      body: action === 'extend' ? { secs } : undefined,
    }),
  releaseResults: (examId) =>
    send('PATCH', `/exams/${encodeURIComponent(examId)}`, { body: { resultsReleased: true } }),
  codes: (examId) => send('GET', `/exams/${encodeURIComponent(examId)}/codes`),
  issueCodes: (examId, examTypeId, count) =>
    send('POST', `/exams/${encodeURIComponent(examId)}/codes`, { body: { examTypeId, count } }),
  revokeCode: (examId, code) =>
    send('DELETE', `/exams/${encodeURIComponent(examId)}/codes/${encodeURIComponent(code)}`),
  resultsCsv: (examId) => send('GET', `/exams/${encodeURIComponent(examId)}/results.csv`, { raw: true }),
};
