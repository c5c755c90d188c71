import {
  addDependencies,
  cosDependencies,
  create,
  divideDependencies,
  dotDivideDependencies,
  dotMultiplyDependencies,
  dotPowDependencies,
  eDependencies,
  log10Dependencies,
  modDependencies,
  multiplyDependencies,
  parseDependencies,
  powDependencies,
  sinDependencies,
  sqrtDependencies,
  subtractDependencies,
  tanDependencies,
  unaryMinusDependencies,
  unaryPlusDependencies,
  type MathJsInstance,
} from 'mathjs';

/** The part of mathjs the calculator's evaluation uses. */
export type CalculatorMaths = Pick<MathJsInstance, 'cos' | 'multiply' | 'OperatorNode' | 'parse' | 'sin' | 'tan'>;

/**
 * mathjs in its default configuration with only what the calculator's keys and results can
 * write: the operators (with the element-wise ones "5.*2" makes), sqrt, log10, sin, cos, tan and
 * e (a result such as "1e-7" followed by more digits reads it). The whole library would add about
 * 80 KB (Brotli) to the calculator for functions no key reaches.
 */
export const calculatorMaths: CalculatorMaths = create(
  {
    addDependencies,
    cosDependencies,
    divideDependencies,
    dotDivideDependencies,
    dotMultiplyDependencies,
    dotPowDependencies,
    eDependencies,
    log10Dependencies,
    modDependencies,
    multiplyDependencies,
    parseDependencies,
    powDependencies,
    sinDependencies,
    sqrtDependencies,
    subtractDependencies,
    tanDependencies,
    unaryMinusDependencies,
    unaryPlusDependencies,
  },
  {},
);
