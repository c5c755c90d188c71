#!/usr/bin/env bash
# Browser journeys: builds the page once into dist-e2e/ (placeholder server addresses that
# the harness points at each test's own exam server), then runs e2e/**/*.test.ts.
set -euo pipefail
cd "$(dirname "$0")/.."
node e2e/harness/buildPage.mjs
npx vitest run -c e2e/vitest.config.ts "$@"
