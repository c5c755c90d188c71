export type AngleMode = 'deg' | 'rad';

/** What one evaluation gave: a number, an error message, or nothing at all (an empty expression). */
export type Evaluation = { kind: 'value'; value: number } | { kind: 'error'; message: string } | { kind: 'empty' };

export type Evaluate = (expression: string, angleMode: AngleMode) => Evaluation;

/** The result line's text after a failed evaluation starts with this. */
export const ERROR_PREFIX = 'Error: ';
