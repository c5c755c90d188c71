#!/usr/bin/env bash
# Benchmarks: each prints its own figures; none of them fails on a time.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${HOST_BUILD_DIR:-host/build}
cmake --build "$dir" -j"$(nproc)" --target zama_bench_serve_assets
echo "== host: serving the asset table"
"$dir/zama_bench_serve_assets"
if [ -f e2e/foundation/page-weight.mjs ]; then
  echo "== page: Brotli weight of the sign-in screen and of the whole build"
  node e2e/foundation/page-weight.mjs dist
fi
echo "== page: a results history of 300 papers, opened and scrolled in Chromium"
node bench/page/longHistory.mjs 300 5
