#!/usr/bin/env bash
# Benchmarks: each prints its own figures; none of them fails on a time. Figures are also
# written as JSON under build/bench/. `scripts/bench.sh hall` runs the exam hall alone.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${HOST_BUILD_DIR:-host/build}
out=build/bench
mkdir -p "$out"
hall() {
  echo "== server: an exam hall of ${HALL_SIZES:-100,500,1000} students on the reference exam server"
  node bench/server/hall.mjs "$out/hall.json"
}
if [ "${1:-}" = hall ]; then
  hall
  exit 0
fi
cmake --build "$dir" -j"$(nproc)" --target zama_bench_serve_assets zama_bench_least_webkit
echo "== host: serving the asset table"
"$dir/zama_bench_serve_assets"
if [ -f e2e/foundation/page-weight.mjs ]; then
  echo "== page: Brotli weight of the sign-in screen and of the whole build"
  node e2e/foundation/page-weight.mjs dist
fi
echo "== server: marking the largest hand-ins while the health probe asks"
node bench/server/markingWork.mjs 5 "$out/marking-work.json"
# One page build (placeholder server addresses) for the Chromium benches.
page=$(mktemp -d)
trap 'rm -rf "$page"' EXIT
node --input-type=module -e \
  'import { buildPlaceholderPage } from "./e2e/harness/buildPage.mjs"; buildPlaceholderPage(process.argv[1]);' "$page"
echo "== page: a results history of 300 papers, opened and scrolled in Chromium"
node bench/page/longHistory.mjs 300 5 "$page"
echo "== page: answering a 50- and a 2,000-question objective paper in Chromium"
node bench/page/answerLatency.mjs 40 "$page" "$out/answer-latency.json"
echo "== page: the invigilator's console on a hall of 500 sessions, 50 changes a second"
node bench/page/consoleHall.mjs 500 50 10
echo "== host: cold start to the sign-in screen and memory there, beside the stock WebKitGTK browser and Chromium"
node bench/host/startAndMemory.mjs "$dir/zama-cbt" 5 dist "$out/start-and-memory.json"
hall
echo "figures written to $out/"
