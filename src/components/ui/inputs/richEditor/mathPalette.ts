import type { MathTabId } from './mathDialogTypes';

export interface PaletteItem {
  /** Shown large on the button. */
  glyph: string;
  /** Shown small under the glyph; also the tooltip. */
  label: string;
  /** Inserted text (for a wrapping item: the template with the letter x itself). */
  latex: string;
  /** For a wrapping item: the selected text takes the place of the letter x. */
  template?: string;
}

export interface MathTab {
  id: MathTabId;
  label: string;
  items?: readonly PaletteItem[];
  builder?: 'matrix' | 'truthTable';
}

const item = (label: string, glyph: string, latex: string): PaletteItem => ({ glyph, label, latex });
const wraps = (label: string, glyph: string, template: string): PaletteItem => ({
  glyph,
  label,
  latex: template,
  template,
});

const STRUCTURES: readonly PaletteItem[] = [
  wraps('Fraction', 'a/b', '\\frac{x}{b}'),
  wraps('Power', 'xⁿ', '{x}^{n}'),
  wraps('Square', 'x²', '{x}^{2}'),
  wraps('Subscript', 'xₙ', '{x}_{n}'),
  wraps('Square root', '√x', '\\sqrt{x}'),
  wraps('nth root', 'ⁿ√x', '\\sqrt[n]{x}'),
  wraps('Brackets that grow', '(x)', '\\left( x \\right)'),
  wraps('Square brackets', '[x]', '\\left[ x \\right]'),
  wraps('Curly brackets', '{x}', '\\left\\{ x \\right\\}'),
  wraps('Absolute value', '|x|', '\\left| x \\right|'),
  item('Sum', 'Σ', '\\sum_{i=1}^{n} '),
  item('Product', 'Π', '\\prod_{i=1}^{n} '),
  item('Definite integral', '∫ᵃᵇ', '\\int_{a}^{b} f(x)\\,dx'),
  item('Integral', '∫', '\\int f(x)\\,dx'),
  item('Double integral', '∬', '\\iint '),
  item('Contour integral', '∮', '\\oint '),
  item('Limit', 'lim', '\\lim_{x \\to 0} '),
  item('Derivative', 'dy/dx', '\\frac{dy}{dx}'),
  item('Second derivative', 'd²y/dx²', '\\frac{d^{2}y}{dx^{2}}'),
  item('Partial', '∂', '\\frac{\\partial f}{\\partial x}'),
  wraps('Vector', 'x⃗', '\\vec{x}'),
  wraps('Vector (long)', 'AB⃗', '\\overrightarrow{x}'),
  wraps('Bar / mean', 'x̄', '\\bar{x}'),
  wraps('Hat / unit vector', 'x̂', '\\hat{x}'),
  wraps('Dot', 'ẋ', '\\dot{x}'),
  wraps('Overline', 'x‾', '\\overline{x}'),
  wraps('Combination', 'ⁿCᵣ', '{}^{x}C_{r}'),
  wraps('Permutation', 'ⁿPᵣ', '{}^{x}P_{r}'),
  item('Binomial', '(ⁿᵣ)', '\\binom{n}{r}'),
  item('Logarithm', 'log', '\\log_{10} '),
  item('Natural log', 'ln', '\\ln '),
  item('Sine', 'sin', '\\sin '),
  item('Cosine', 'cos', '\\cos '),
  item('Tangent', 'tan', '\\tan '),
  item('Inverse sine', 'sin⁻¹', '\\sin^{-1} '),
  item('Degrees', 'x°', '^{\\circ}'),
];

const LOGIC: readonly PaletteItem[] = [
  item('And', '∧', '\\land '),
  item('Or', '∨', '\\lor '),
  item('Not', '¬', '\\neg '),
  item('Not (tilde)', '~', '\\sim '),
  item('Implies', '→', '\\rightarrow '),
  item('If and only if', '↔', '\\leftrightarrow '),
  item('Implies (double)', '⇒', '\\Rightarrow '),
  item('Equivalent', '⇔', '\\Leftrightarrow '),
  item('Exclusive or', '⊕', '\\oplus '),
  item('For all', '∀', '\\forall '),
  item('There exists', '∃', '\\exists '),
  item('There is no', '∄', '\\nexists '),
  item('True', '⊤', '\\top '),
  item('False', '⊥', '\\bot '),
  item('Equivalent to', '≡', '\\equiv '),
  item('Therefore', '∴', '\\therefore '),
  item('Because', '∵', '\\because '),
  item('Proves', '⊢', '\\vdash '),
  item('Entails', '⊨', '\\models '),
  wraps('Complement (bar)', 'p̄', '\\overline{x}'),
];

const SETS: readonly PaletteItem[] = [
  item('Element of', '∈', '\\in '),
  item('Not an element of', '∉', '\\notin '),
  item('Proper subset', '⊂', '\\subset '),
  item('Subset', '⊆', '\\subseteq '),
  item('Not a subset', '⊄', '\\not\\subset '),
  item('Superset', '⊃', '\\supset '),
  item('Superset or equal', '⊇', '\\supseteq '),
  item('Union', '∪', '\\cup '),
  item('Intersection', '∩', '\\cap '),
  item('Empty set', '∅', '\\emptyset '),
  item('Complement', 'A′', '^{\\prime}'),
  item('Set difference', '∖', '\\setminus '),
  item('Universal set', 'ξ', '\\xi '),
  item('Natural numbers', 'ℕ', '\\mathbb{N}'),
  item('Integers', 'ℤ', '\\mathbb{Z}'),
  item('Rationals', 'ℚ', '\\mathbb{Q}'),
  item('Real numbers', 'ℝ', '\\mathbb{R}'),
  item('Complex numbers', 'ℂ', '\\mathbb{C}'),
  item('Set builder', '{ | }', '\\{\\, x \\mid x > 0 \\,\\}'),
  item('Number of elements', 'n( )', 'n(A)'),
];

const OPERATORS: readonly PaletteItem[] = [
  item('Plus or minus', '±', '\\pm '),
  item('Minus or plus', '∓', '\\mp '),
  item('Times', '×', '\\times '),
  item('Divide', '÷', '\\div '),
  item('Dot', '·', '\\cdot '),
  item('Composition', '∘', '\\circ '),
  item('Less or equal', '≤', '\\leq '),
  item('Greater or equal', '≥', '\\geq '),
  item('Not equal', '≠', '\\neq '),
  item('Approximately', '≈', '\\approx '),
  item('Congruent', '≅', '\\cong '),
  item('Similar', '∼', '\\sim '),
  item('Proportional', '∝', '\\propto '),
  item('Much less', '≪', '\\ll '),
  item('Much greater', '≫', '\\gg '),
  item('Infinity', '∞', '\\infty '),
  item('Angle', '∠', '\\angle '),
  item('Perpendicular', '⊥', '\\perp '),
  item('Parallel', '∥', '\\parallel '),
  item('Triangle', '△', '\\triangle '),
  item('Degree', '°', '^{\\circ}'),
  item('Prime', '′', '^{\\prime}'),
  item('Percent', '%', '\\% '),
  item('Dots', '…', '\\ldots '),
  item('Centre dots', '⋯', '\\cdots '),
  item('Arrow', '→', '\\to '),
  item('Left arrow', '←', '\\leftarrow '),
  item('Maps to', '↦', '\\mapsto '),
  item('Up', '↑', '\\uparrow '),
  item('Down', '↓', '\\downarrow '),
];

const GREEK_LETTERS: ReadonlyArray<[string, string]> = [
  ['α', 'alpha'],
  ['β', 'beta'],
  ['γ', 'gamma'],
  ['δ', 'delta'],
  ['ε', 'epsilon'],
  ['ζ', 'zeta'],
  ['η', 'eta'],
  ['θ', 'theta'],
  ['ι', 'iota'],
  ['κ', 'kappa'],
  ['λ', 'lambda'],
  ['μ', 'mu'],
  ['ν', 'nu'],
  ['ξ', 'xi'],
  ['π', 'pi'],
  ['ρ', 'rho'],
  ['σ', 'sigma'],
  ['τ', 'tau'],
  ['υ', 'upsilon'],
  ['φ', 'phi'],
  ['χ', 'chi'],
  ['ψ', 'psi'],
  ['ω', 'omega'],
  ['Γ', 'Gamma'],
  ['Δ', 'Delta'],
  ['Θ', 'Theta'],
  ['Λ', 'Lambda'],
  ['Ξ', 'Xi'],
  ['Π', 'Pi'],
  ['Σ', 'Sigma'],
  ['Φ', 'Phi'],
  ['Ψ', 'Psi'],
  ['Ω', 'Omega'],
];

const GREEK: readonly PaletteItem[] = GREEK_LETTERS.map(([glyph, name]) => item(name, glyph, `\\${name} `));

const SCIENCE: readonly PaletteItem[] = [
  item('Reversible reaction', '⇌', '\\rightleftharpoons '),
  item('Arrow with condition', '→ᵀ', '\\xrightarrow{\\Delta} '),
  item('Gas given off', '↑', '\\uparrow '),
  item('Precipitate', '↓', '\\downarrow '),
  wraps('Formula (subscript)', 'H₂O', '\\mathrm{x}_{2}'),
  item('Ion charge', 'Ca²⁺', '\\mathrm{Ca}^{2+}'),
  item('Speed unit', 'm s⁻¹', '\\mathrm{m\\,s^{-1}}'),
  item('Acceleration unit', 'm s⁻²', '\\mathrm{m\\,s^{-2}}'),
  item('Density unit', 'kg m⁻³', '\\mathrm{kg\\,m^{-3}}'),
  item('Standard form', '×10ⁿ', '\\times 10^{n}'),
  item('Ohm', 'Ω', '\\Omega '),
  item('Micro', 'μ', '\\mu '),
  item('Angstrom', 'Å', '\\mathring{A} '),
  item('h-bar', 'ℏ', '\\hbar '),
  item('Change in', 'Δ', '\\Delta '),
  item('Degrees Celsius', '°C', '^{\\circ}\\mathrm{C}'),
];

/** The dialog's tabs, in order. */
export const MATH_TABS: readonly MathTab[] = [
  { id: 'structures', label: 'Structures', items: STRUCTURES },
  { id: 'matrix', label: 'Matrix', builder: 'matrix' },
  { id: 'logic', label: 'Logic', items: LOGIC, builder: 'truthTable' },
  { id: 'sets', label: 'Sets', items: SETS },
  { id: 'relations', label: 'Operators', items: OPERATORS },
  { id: 'greek', label: 'Greek', items: GREEK },
  { id: 'science', label: 'Science', items: SCIENCE },
];

/** The tooltip of a palette button. */
export function paletteTooltip(entry: PaletteItem): string {
  return entry.template ? `${entry.label} (wraps selected text)` : entry.label;
}

export type MatrixStyleId = 'pmatrix' | 'bmatrix' | 'vmatrix' | 'Bmatrix' | 'matrix' | 'augmented' | 'cases';

/** Matrix styles, in chip order. */
export const MATRIX_STYLES: ReadonlyArray<{ id: MatrixStyleId; chip: string; tooltip: string }> = [
  { id: 'pmatrix', chip: '( )', tooltip: 'Round brackets' },
  { id: 'bmatrix', chip: '[ ]', tooltip: 'Square brackets' },
  { id: 'vmatrix', chip: '| |', tooltip: 'Determinant' },
  { id: 'Bmatrix', chip: '{ }', tooltip: 'Curly brackets' },
  { id: 'matrix', chip: 'none', tooltip: 'No brackets' },
  { id: 'augmented', chip: '[ | ]', tooltip: 'Augmented matrix (last column after a bar)' },
  { id: 'cases', chip: '{ cases', tooltip: 'Simultaneous equations (one per row)' },
];

export const MAX_MATRIX_SIZE = 6;
export const MAX_TRUTH_VARIABLES = 5;
