#!/usr/bin/env bash
# Type-checks and builds the page into dist/. Extra REACT_APP_* settings come from the environment.
# Skipped when dist/ was built from exactly these inputs (sources, lockfile, build settings), so
# a second `make run` or `make build` does not rebuild an unchanged page.
set -euo pipefail
cd "$(dirname "$0")/.."

stamp=build/stamps/page
want=$(scripts/page-inputs.sh)
if [ -f dist/index.html ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  echo "page: dist/ is up to date"
  exit 0
fi
rm -f "$stamp"
npx tsc --noEmit -p .
npx vite build --logLevel warn
mkdir -p "$(dirname "$stamp")"
echo "$want" >"$stamp"
