#!/usr/bin/env bash
# Configures and builds the native host from dist/ (or $HOST_DIST_DIR) into host/build (or $HOST_BUILD_DIR).
# Extra CMake settings can be passed in HOST_CMAKE_ARGS; HOST_BUILD_TESTS=ON adds the unit tests.
# CMake rebuilds only what changed: an unchanged dist/ and host leave the executable as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${HOST_BUILD_DIR:-host/build}
cmake -S host -B "$dir" -DCMAKE_BUILD_TYPE=${HOST_BUILD_TYPE:-Release} -DZAMA_DIST_DIR="$PWD/${HOST_DIST_DIR:-dist}" \
  -DZAMA_BUILD_TESTS=${HOST_BUILD_TESTS:-OFF} ${HOST_CMAKE_ARGS:-} >/dev/null
cmake --build "$dir" -j"$(nproc)" -- --no-print-directory
