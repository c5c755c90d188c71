#!/usr/bin/env bash
# Lint and format checks, zero warnings: ESLint (page, server, journeys, build scripts), the type
# checks, Prettier (the same files and the stylesheets) and clang-format (the host). The checks are
# independent, so they run side by side; each one's output is printed whole, in order, when it ends.
set -uo pipefail
cd "$(dirname "$0")/.."

checks=(
  "eslint|npx eslint --max-warnings 0 ."
  "types (page)|scripts/page-types.sh"
  "types (journeys)|npx tsc --noEmit -p e2e"
  "prettier|npx prettier --check --log-level warn ."
  "clang-format|git ls-files -co --exclude-standard 'host/*.cpp' 'host/*.hpp' 'bench/*.cpp' | xargs clang-format --dry-run --Werror"
)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pids=()
for i in "${!checks[@]}"; do
  bash -c "${checks[$i]#*|}" >"$out/$i" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!checks[@]}"; do
  name=${checks[$i]%%|*}
  if wait "${pids[$i]}"; then
    echo "== lint: $name"
  else
    echo "== lint: $name FAILED"
    failed=1
  fi
  cat "$out/$i"
done
exit $failed
