// The GraphQL client with the page's documents, fetched on first use. The doors the sign-in
// screen reaches (sign-in, the guide, preferences) go through here, so that screen is drawn
// without the client library; `startConnections` asks for it as soon as the first screen is on
// screen, so a student's first request finds it loaded. It is the same module every other door
// imports: one client for the page's whole life.
export type GraphQL = typeof import('./client') & typeof import('./operations');

let loading: Promise<GraphQL> | null = null;

export function loadGraphQL(): Promise<GraphQL> {
  loading ??= Promise.all([import('./client'), import('./operations')]).then(
    ([client, operations]) => ({ ...client, ...operations }),
    (error: unknown) => {
      // Asked again on the next call rather than failing for the page's whole life.
      loading = null;
      throw error;
    },
  );
  return loading;
}
