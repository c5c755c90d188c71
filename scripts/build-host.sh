#!/usr/bin/env bash
# Configures and builds the native host from dist/ into host/build (or $HOST_BUILD_DIR).
# Extra CMake settings can be passed in HOST_CMAKE_ARGS.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${HOST_BUILD_DIR:-host/build}
cmake -S host -B "$dir" -DCMAKE_BUILD_TYPE=${HOST_BUILD_TYPE:-Release} -DZAMA_DIST_DIR="$PWD/dist" ${HOST_CMAKE_ARGS:-} >/dev/null
cmake --build "$dir" -j"$(nproc)"
