#!/usr/bin/env bash
# Runs every test layer, or the ones named: host page server e2e host-e2e package.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=("$@")
[ ${#layers[@]} -eq 0 ] && layers=(host page server e2e host-e2e package)

# Each layer's time, printed at the end whether the run passed or stopped at a failing layer.
timings=()
started_all=$SECONDS
report_times() {
  local status=$?
  echo "== test layer times"
  for t in "${timings[@]}"; do echo "  $t"; done
  [ -n "${layer_started:-}" ] && echo "  $layer: $((SECONDS - layer_started)) s (stopped: exit $status)"
  echo "  all: $((SECONDS - started_all)) s"
}
trap report_times EXIT

for layer in "${layers[@]}"; do
  echo "== test layer: $layer"
  layer_started=$SECONDS
  case "$layer" in
    host)
      scripts/build-page.sh
      HOST_BUILD_DIR=host/build-test HOST_BUILD_TYPE=Debug HOST_BUILD_TESTS=ON HOST_CMAKE_ARGS="-DZAMA_WERROR=ON" \
        scripts/build-host.sh
      ctest --test-dir host/build-test --output-on-failure -L unit
      ;;
    page)   npx vitest run --project page ;;
    server) npx vitest run --project server ;;
    e2e)    scripts/test-e2e.sh ;;
    host-e2e) scripts/test-host-e2e.sh ;;
    package) scripts/test-package.sh ;;
    *) echo "unknown test layer: $layer" >&2; exit 2 ;;
  esac
  timings+=("$layer: $((SECONDS - layer_started)) s")
  layer_started=
done
