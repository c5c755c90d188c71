// What one GraphQL request may ask for, checked before the document is validated or run so that
// no request can buy a lot of work: nesting, tokens, fields (fragments counted at every use),
// top-level fields, and one sign-in per request. The page's largest operation has about 130
// tokens, 8 levels and 80 fields; the limits leave ample room above that.
import { Kind, Lexer, Source, TokenKind } from 'graphql';

export const QUERY_LIMITS = Object.freeze({
  /** Brackets of any kind open at once in the query text. */
  nesting: 30,
  /** Tokens in the whole document. */
  tokens: 2000,
  /** Levels of fields below the operation. */
  depth: 12,
  /** Fields, fragment uses and inline fragments, each counted wherever it is reached. */
  selections: 250,
  /** Fields at the top of the operation, aliases included. */
  rootFields: 10,
  /**
   * Values in the variables (objects, lists and leaves, each one): coercing them to the
   * operation's types costs time for each, before any resolver could refuse a long list. The
   * page's largest, a save of 5000 answers, holds about 25,000.
   */
  variableValues: 30_000,
});

/** Why the variables hold too many values to be coerced, or null. Walks them without recursion. */
export function variablesRefusal(variables, limits = QUERY_LIMITS) {
  const pending = [variables];
  let values = 1;
  while (pending.length > 0) {
    const value = pending.pop();
    if (value === null || typeof value !== 'object') continue;
    const inner = Array.isArray(value) ? value : Object.values(value);
    values += inner.length;
    if (values > limits.variableValues) {
      return `The request's variables hold too many values (more than ${limits.variableValues}).`;
    }
    for (const v of inner) pending.push(v);
  }
  return null;
}

/** Root fields that check a password or a code: at most one of them per request. */
const SIGN_IN_FIELDS = new Set(['studentLogin', 'redeemExamCode']);

const OPENING = new Set([TokenKind.BRACE_L, TokenKind.BRACKET_L, TokenKind.PAREN_L]);
const CLOSING = new Set([TokenKind.BRACE_R, TokenKind.BRACKET_R, TokenKind.PAREN_R]);

/**
 * Why the query text is too long or nests too deeply for the parser (which recurses) to be asked,
 * or null. Reads the tokens one by one; a text the lexer cannot read is left for the parser to report.
 */
export function textRefusal(query, limits = QUERY_LIMITS) {
  const lexer = new Lexer(new Source(query));
  let depth = 0;
  let tokens = 0;
  try {
    for (let token = lexer.advance(); token.kind !== TokenKind.EOF; token = lexer.advance()) {
      tokens += 1;
      if (tokens > limits.tokens) return `The query is too long (more than ${limits.tokens} tokens).`;
      if (OPENING.has(token.kind)) depth += 1;
      else if (CLOSING.has(token.kind)) depth -= 1;
      if (depth > limits.nesting) return `The query is nested too deeply (more than ${limits.nesting} levels).`;
    }
  } catch {
    return null;
  }
  return null;
}

class Refusal extends Error {}

/**
 * Why this document asks for too much, or null. Every operation in it is costed, not only the one
 * to run, since validation reads them all: its depth, its selections with every fragment expanded
 * where it is used (a fragment used twice counts twice), its top-level fields and its sign-in
 * fields; fragment definitions count once more on their own, used or not. Runs before validation,
 * so it tolerates unknown fragments and cycles (the validation that follows reports those).
 */
export function costRefusal(document, limits = QUERY_LIMITS) {
  const fragments = new Map();
  for (const d of document.definitions) {
    if (d.kind === Kind.FRAGMENT_DEFINITION && !fragments.has(d.name.value)) fragments.set(d.name.value, d);
  }
  let selections = 0;
  const count = () => {
    selections += 1;
    if (selections > limits.selections) {
      throw new Refusal(`The query asks for too much at once (more than ${limits.selections} fields).`);
    }
  };

  // Walks one operation with its fragments expanded; returns its top-level and sign-in field counts.
  const visit = (selectionSet, depth, open, top) => {
    for (const selection of selectionSet.selections) {
      count();
      if (selection.kind === Kind.FIELD) {
        if (depth === 0) {
          top.fields += 1;
          if (SIGN_IN_FIELDS.has(selection.name.value)) top.signIns += 1;
        }
        if (!selection.selectionSet) continue;
        if (depth + 1 > limits.depth) {
          throw new Refusal(`The query is nested too deeply (more than ${limits.depth} levels of fields).`);
        }
        visit(selection.selectionSet, depth + 1, open, top);
      } else if (selection.kind === Kind.INLINE_FRAGMENT) {
        visit(selection.selectionSet, depth, open, top);
      } else {
        const name = selection.name.value;
        const fragment = fragments.get(name);
        if (fragment && !open.has(name)) visit(fragment.selectionSet, depth, new Set(open).add(name), top);
      }
    }
  };
  // A fragment definition's own selections, not expanded.
  const tally = (selectionSet) => {
    for (const selection of selectionSet.selections) {
      count();
      if (selection.selectionSet) tally(selection.selectionSet);
    }
  };

  try {
    for (const d of document.definitions) {
      if (d.kind === Kind.FRAGMENT_DEFINITION) {
        tally(d.selectionSet);
        continue;
      }
      if (d.kind !== Kind.OPERATION_DEFINITION) continue;
      const top = { fields: 0, signIns: 0 };
      visit(d.selectionSet, 0, new Set(), top);
      if (top.signIns > 1) return 'Sign in or redeem an exam code once per request.';
      if (top.fields > limits.rootFields) {
        return `Too many fields at the top of the query (more than ${limits.rootFields}). Send them as separate requests.`;
      }
    }
  } catch (e) {
    if (e instanceof Refusal) return e.message;
    throw e;
  }
  return null;
}
