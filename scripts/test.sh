#!/usr/bin/env bash
# Runs every test layer, or the ones named: host page server e2e host-e2e package.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=("$@")
[ ${#layers[@]} -eq 0 ] && layers=(host page server e2e host-e2e package)

for layer in "${layers[@]}"; do
  echo "== test layer: $layer"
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
done
