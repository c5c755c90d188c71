#!/usr/bin/env bash
# The page's type check (tsc -p .), skipped when exactly these sources have passed it already:
# the lint and every page build ask for it, and within one `make test` nothing it reads changes.
set -euo pipefail
cd "$(dirname "$0")/.."
stamp=build/stamps/page-types
want=$(
  {
    find src scripts/vite -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum
    sha256sum tsconfig.json vite.config.ts vitest.config.ts package-lock.json
  } | sha256sum | cut -d' ' -f1
)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  echo "types (page): these sources passed already"
  exit 0
fi
rm -f "$stamp"
npx tsc --noEmit -p .
mkdir -p "$(dirname "$stamp")"
echo "$want" >"$stamp"
