// One GraphQL request to an exam server, as a client without a cache sends it. Shared by the
// server tests and the browser journeys' kit, which compare what the page shows with what the
// server says.
import { print } from 'graphql';

/**
 * POSTs a document (text or parsed) with its variables to `${server.url}/graphql`, with the
 * student's token when one is given. The body names no operation, like the page's keep-alive save.
 * @param {{ url: string }} server
 * @param {string | import('graphql').DocumentNode} document
 * @param {Record<string, unknown>} [variables]
 * @param {{ token?: string, keepalive?: boolean }} [options]
 * @returns {Promise<{ status: number, body: { data?: any, errors?: Array<{ message: string, extensions?: Record<string, any> }> } }>}
 */
export async function postGraphQL(server, document, variables = {}, { token, keepalive = false } = {}) {
  const query = typeof document === 'string' ? document : print(document);
  const res = await fetch(`${server.url}/graphql`, {
    method: 'POST',
    keepalive,
    headers: { 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) },
    body: JSON.stringify({ query, variables }),
  });
  const text = await res.text();
  try {
    return { status: res.status, body: JSON.parse(text) };
  } catch {
    throw new Error(`GraphQL reply ${res.status} is not JSON: ${text.slice(0, 200)}`);
  }
}
