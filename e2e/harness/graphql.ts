// GraphQL straight to the exam server, for a journey that sets something up or compares what the
// page shows with what the server says. The request itself is the server tests' own helper.
import type { DocumentNode } from 'graphql';
// @ts-expect-error -- plain JavaScript of the server tests (no type declarations)
import { postGraphQL as post } from '../../exam-server/test/graphqlClient.js';

export interface GraphQLReply<T = any> {
  status: number;
  body: { data?: T; errors?: { message: string; extensions?: Record<string, any> }[] };
}

/** POSTs a document with its variables (and the student's token, when given); returns status and body. */
export const postGraphQL: <T = any>(
  server: { url: string },
  document: string | DocumentNode,
  variables?: object,
  options?: { token?: string; keepalive?: boolean },
) => Promise<GraphQLReply<T>> = post;

/** The reply's data; a reply with errors throws with their messages. */
export async function graphqlData<T = any>(
  server: { url: string },
  document: string | DocumentNode,
  variables: object,
  token?: string,
): Promise<T> {
  const { status, body } = await postGraphQL<T>(server, document, variables, { token });
  if (body.errors?.length) throw new Error(`GraphQL (${status}): ${body.errors.map((e) => e.message).join('; ')}`);
  return body.data as T;
}
