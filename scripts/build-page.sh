#!/usr/bin/env bash
# Type-checks and builds the page into dist/ (or $PAGE_OUT_DIR). Extra REACT_APP_* settings come
# from the environment. Skipped when the folder was built from exactly these inputs (sources,
# lockfile, build settings), so a second `make run` or `make build` does not rebuild an
# unchanged page.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${PAGE_OUT_DIR:-dist}
stamp=build/stamps/page
[ "$out" = dist ] || stamp="$stamp-$(basename "$out")"
want=$(scripts/page-inputs.sh)
if [ -f "$out/index.html" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  echo "page: $out/ is up to date"
  exit 0
fi
rm -f "$stamp"
scripts/page-types.sh
npx vite build --outDir "$out" --emptyOutDir --logLevel warn
mkdir -p "$(dirname "$stamp")"
echo "$want" >"$stamp"
