#!/usr/bin/env bash
# Lint and format checks, zero warnings: ESLint (page, server, journeys, build scripts),
# Prettier (the same files and the stylesheets) and clang-format (the host).
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== lint: eslint"
npx eslint --max-warnings 0 .
echo "== lint: types (page and journeys)"
npx tsc --noEmit -p .
npx tsc --noEmit -p e2e
echo "== lint: prettier"
npx prettier --check --log-level warn .
echo "== lint: clang-format"
git ls-files -co --exclude-standard 'host/*.cpp' 'host/*.hpp' 'bench/*.cpp' | xargs clang-format --dry-run --Werror
