#!/usr/bin/env bash
# Benchmarks: each prints its own figures; none of them fails on a time. Figures are also
# written as JSON under build/bench/. `scripts/bench.sh hall` runs the exam hall alone;
# `scripts/bench.sh answer` the answer's speed in Chromium and in the real window alone.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${HOST_BUILD_DIR:-host/build}
out=build/bench
mkdir -p "$out"
hall() {
  echo "== server: an exam hall of ${HALL_SIZES:-100,500,1000} students on the reference exam server"
  node bench/server/hall.mjs "$out/hall.json"
}
port_free() { node -e 'require("net").createServer().once("error",()=>process.exit(1)).listen(+process.argv[1],"127.0.0.1",function(){this.close()})' "$1"; }
# The test build of the host (WebKitWebDriver may drive it) for the real-window answer bench, an
# optimised one: its page talks to an exam server on a loopback port of this checkout's own.
window_port=$((20000 + $(printf '%s' "$PWD/bench" | cksum | cut -d' ' -f1) % 20000))
window_host() {
  cmake --build "$dir" -j"$(nproc)" --target zama_bench_region_watch
  PAGE_OUT_DIR=dist-bench-host REACT_APP_SERVER="http://127.0.0.1:$window_port" \
    REACT_APP_SOCKET_SERVER="http://127.0.0.1:$window_port" scripts/build-page.sh
  HOST_BUILD_DIR=host/build-bench HOST_BUILD_TYPE=RelWithDebInfo HOST_DIST_DIR=dist-bench-host \
    HOST_CMAKE_ARGS="-DZAMA_TEST_AUTOMATION=ON -DZAMA_BUILD_TESTS=OFF -DZAMA_SELF_UPDATE=OFF" scripts/build-host.sh
}
# The same papers answered in Chromium, then in the real window, printed in one table at the end.
answer() {
  echo "== page: answering objective papers of 50 and 2,000 questions (sections of 50, and long ones) in Chromium"
  node bench/page/answerLatency.mjs 40 "$1" "$out/answer-latency.json"
  echo "== host: answering the same papers in the real window, beside Chromium"
  if port_free "$window_port"; then
    npx vite-node -c bench/host/vite-node.config.mjs bench/host/answerInWindow.mjs -- host/build-bench/zama-cbt "$window_port" \
      "$dir/zama_bench_region_watch" 40 "$out/answer-latency.json" "$out/answer-in-window.json"
  else
    echo "bench: port $window_port (the window bench's exam server) is in use; the window bench is left out" >&2
  fi
}
# One page build (placeholder server addresses) for the Chromium benches.
placeholder_page() {
  page=$(mktemp -d)
  trap 'rm -rf "$page"' EXIT
  node --input-type=module -e \
    'import { buildPlaceholderPage } from "./e2e/harness/buildPage.mjs"; buildPlaceholderPage(process.argv[1]);' "$page"
}
case "${1:-}" in
  hall)
    hall
    exit 0
    ;;
  answer)
    window_host
    placeholder_page
    answer "$page"
    exit 0
    ;;
esac
cmake --build "$dir" -j"$(nproc)" --target zama_bench_serve_assets zama_bench_least_webkit
window_host
echo "== host: serving the asset table"
"$dir/zama_bench_serve_assets"
if [ -f e2e/foundation/page-weight.mjs ]; then
  echo "== page: Brotli weight of the sign-in screen and of the whole build"
  node e2e/foundation/page-weight.mjs dist
fi
echo "== server: marking the largest hand-ins while the health probe asks"
node bench/server/markingWork.mjs 5 "$out/marking-work.json"
placeholder_page
echo "== page: a results history of 300 papers, opened and scrolled in Chromium"
node bench/page/longHistory.mjs 300 5 "$page"
answer "$page"
echo "== page: the invigilator's console on a hall of 500 sessions, 50 changes a second"
node bench/page/consoleHall.mjs 500 50 10
echo "== host: cold start to the sign-in screen and memory there, beside the stock WebKitGTK browser and Chromium"
node bench/host/startAndMemory.mjs "$dir/zama-cbt" 5 dist "$out/start-and-memory.json"
hall
echo "figures written to $out/"
