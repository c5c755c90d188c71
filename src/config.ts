// Build-time settings of the page. Every module reads server addresses from here,
// never from import.meta.env directly, so a test build can point them elsewhere.
const env = import.meta.env;

/** The version this page was built as (package.json's); the host's own version is the running one. */
export const APP_VERSION: string = __APP_VERSION__;

/** Base URL of the exam server, without a trailing slash. */
export const SERVER_URL: string = (env.REACT_APP_SERVER ?? 'http://127.0.0.1:4000').replace(/\/$/, '');

/** Base URL of the live-event server (socket.io), without a trailing slash. */
export const SOCKET_URL: string = (env.REACT_APP_SOCKET_SERVER ?? SERVER_URL).replace(/\/$/, '');

/** Connectivity probes: a 204 endpoint first, a trace endpoint as the fall-back. */
export const PROBE_PRIMARY_URL: string = env.REACT_APP_PROBE_PRIMARY ?? 'https://www.google.com/generate_204';
export const PROBE_FALLBACK_URL: string = env.REACT_APP_PROBE_FALLBACK ?? 'https://www.cloudflare.com/cdn-cgi/trace';

/** The GraphQL endpoint. */
export const GRAPHQL_URL = `${SERVER_URL}/graphql`;
