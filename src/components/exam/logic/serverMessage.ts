/** The server's own message of a failure value, or the empty text. */
export function serverMessage(error: unknown): string {
  const e = error as { graphQLErrors?: Array<{ message?: string }>; message?: string } | null;
  const fromServer = e?.graphQLErrors?.find((g) => g?.message)?.message;
  return fromServer || e?.message || '';
}
