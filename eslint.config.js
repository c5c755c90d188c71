// Lint rules for the page (src/), the reference exam server, the journeys and the build scripts.
// The page's doors: each outside library is reached through one place only, and these rules keep
// it so (see "Doors" below).
import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';

// ---- Doors ---------------------------------------------------------------------------------
// Each door names the imports it guards and the files that may use them.
const DOORS = {
  apollo: {
    paths: [
      { name: '@apollo/client', message: 'The GraphQL client lives in components/query; call a screen *Api.ts.' },
    ],
    patterns: [{ group: ['@apollo/client/*'], message: 'The GraphQL client lives in components/query.' }],
  },
  socket: {
    paths: [{ name: 'socket.io-client', message: 'The live channel is opened only in components/query/socket.ts.' }],
  },
  redux: {
    paths: [{ name: 'react-redux', message: 'Use the typed hooks of store/hooks.ts.' }],
  },
  client: {
    patterns: [
      {
        group: ['**/query/client', '**/query/client.ts', './client', './client.ts'],
        message: "Only a screen's *Api.ts talks to the GraphQL client.",
      },
    ],
  },
  // The dashboard and the exam screens are rooms of their own: what both need lives in a
  // shared place (helpers, hooks, student, store), and each door closes the other room.
  examRoom: {
    patterns: [
      {
        group: ['**/exam', '**/exam/**'],
        caseSensitive: true,
        message: 'The dashboard does not reach into the exam screens; share through helpers, hooks, student or store.',
      },
    ],
  },
  dashboardRoom: {
    patterns: [
      {
        group: ['**/dashboard', '**/dashboard/**'],
        caseSensitive: true,
        message: 'The exam screens do not reach into the dashboard; share through helpers, hooks, student or store.',
      },
    ],
  },
};

function restrict(...guarded) {
  const doors = guarded.map((name) => DOORS[name]);
  return [
    'error',
    {
      paths: doors.flatMap((d) => d.paths ?? []),
      patterns: doors.flatMap((d) => d.patterns ?? []),
    },
  ];
}

// Later entries win for the files they name, so each lists the doors that stay closed there.
const pageDoors = [
  { files: ['src/**/*.{ts,tsx}'], rules: { 'no-restricted-imports': restrict('apollo', 'socket', 'redux', 'client') } },
  { files: ['src/**/*Api.ts'], rules: { 'no-restricted-imports': restrict('apollo', 'socket', 'redux') } },
  { files: ['src/components/query/**'], rules: { 'no-restricted-imports': restrict('socket', 'redux') } },
  { files: ['src/components/query/socket.ts'], rules: { 'no-restricted-imports': restrict('redux') } },
  { files: ['src/store/hooks.ts'], rules: { 'no-restricted-imports': restrict('apollo', 'socket', 'client') } },
  { files: ['src/index.tsx'], rules: { 'no-restricted-imports': restrict('socket') } },
  { files: ['src/test/**'], rules: { 'no-restricted-imports': restrict('socket', 'client') } },
  {
    files: ['src/components/dashboard/**/*.{ts,tsx}'],
    rules: { 'no-restricted-imports': restrict('apollo', 'socket', 'redux', 'client', 'examRoom') },
  },
  {
    files: ['src/components/dashboard/**/*Api.ts'],
    rules: { 'no-restricted-imports': restrict('apollo', 'socket', 'redux', 'examRoom') },
  },
  {
    files: ['src/components/exam/**/*.{ts,tsx}'],
    rules: { 'no-restricted-imports': restrict('apollo', 'socket', 'redux', 'client', 'dashboardRoom') },
  },
  {
    files: ['src/components/exam/**/*Api.ts'],
    rules: { 'no-restricted-imports': restrict('apollo', 'socket', 'redux', 'dashboardRoom') },
  },
];

export default tseslint.config(
  {
    ignores: [
      'node_modules/',
      'dist/',
      'dist-e2e*/',
      'dist-bench-host/',
      'dist-package/',
      'host/',
      'public/',
      'test-results/',
      '**/__fixtures__/',
    ],
  },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'warn',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  {
    files: ['src/**/*.{ts,tsx}'],
    languageOptions: { globals: { ...globals.browser } },
  },
  {
    // Tests and journeys may use loose shapes for hostile or partial input.
    files: ['src/**/*.test.{ts,tsx}', 'src/test/**', 'e2e/**/*.{ts,tsx}'],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    rules: { '@typescript-eslint/no-explicit-any': 'off' },
  },
  {
    files: [
      'exam-server/**/*.{js,mjs}',
      'e2e/**/*.{js,mjs}',
      'scripts/**/*.{js,mjs,ts}',
      'bench/**/*.{js,mjs}',
      '*.{js,ts}',
    ],
    languageOptions: { globals: { ...globals.node } },
  },
  {
    // The invigilator's console: plain modules the exam server sends to the browser as they are.
    files: ['exam-server/console/**/*.js'],
    languageOptions: { globals: { ...globals.browser } },
  },
  ...pageDoors,
);
