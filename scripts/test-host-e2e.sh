#!/usr/bin/env bash
# Host end-to-end tests: a release of the next version made in the test build's folder, then the
# test-only host that lets WebKitWebDriver drive it (scripts/build-test-host.sh: its update feed on
# loopback and the test key), then e2e/host against the real window under Xvfb and openbox.
# Leaves screenshots of the window in test-results/host-e2e/. Arguments go to vitest (a test
# file, for example).
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/test-host-settings.sh
if ! port_free "$test_server_port"; then
  echo "host-e2e: port $test_server_port (the test page's exam server) is in use" >&2
  exit 1
fi
dir=$test_host_dir
choose_test_feed_port
feed_port=$test_feed_port
feed_url=$(test_feed_url)

# The update test installs what `make release` makes: this tree released as the next patch
# version, signed with the test key, its feed announcing the package on the loopback feed. The
# release is made in the folder of the test build the unit tests share (the same settings but for
# the version), which is then built again as this version: the copy the test installs and
# updates. Each turn of the version rebuilds a few small objects and links again.
version=$(node -p 'require("./package.json").version')
next=$(node -p 'const [a, b, c] = process.argv[1].split(/[.+-]/); `${a}.${b}.${+c + 1}`' "$version")
release_dir=$dir/release
rm -rf "$release_dir"
ZAMA_RELEASE_KEY=$test_key.key ZAMA_RELEASE_PUBKEY=$test_key.pub ZAMA_RELEASE_VERSION=$next \
  ZAMA_RELEASE_BASE_URL="http://127.0.0.1:$feed_port/releases/download/v$next" ZAMA_RELEASE_FEED_URL="$feed_url" \
  ZAMA_RELEASE_NOTES=e2e/host/release-notes.txt ZAMA_RELEASE_OUT="$release_dir" \
  RELEASE_PAGE_OUT_DIR=$test_page_dir RELEASE_HOST_BUILD_DIR="$dir" RELEASE_HOST_BUILD_TYPE=Debug \
  RELEASE_HOST_CMAKE_ARGS="$test_build_args" REACT_APP_SERVER="http://127.0.0.1:$test_server_port" \
  REACT_APP_SOCKET_SERVER="http://127.0.0.1:$test_server_port" scripts/release.sh
scripts/build-test-host.sh
# The same program without a key, as `make run` builds it: it must never ask the feed.
cmake --build "$dir" --target zama-cbt-keyless -- --no-print-directory

# Every file of e2e/host, or the test files given, in lanes side by side: one per core
# (HOST_E2E_LANES overrides), each with its own X server and driver and, where `unshare` can give
# it one, a network of its own (without one, the lanes' exam servers would meet on the test
# page's port: one lane then). A lane after the first takes files only while the machine has room
# (scripts/host-e2e-lane.sh). Other vitest arguments run as they are, in one lane.
queue=$(mktemp -d)
lane_pids=()
cleanup() {
  for p in "${lane_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$queue"
}
trap cleanup EXIT
mkdir "$queue/todo"
export HOST_E2E_BINARY="$PWD/$dir/zama-cbt" HOST_E2E_SERVER_PORT="$test_server_port" HOST_E2E_RELEASE_DIR="$PWD/$release_dir" \
  HOST_E2E_FEED_PORT="$feed_port" HOST_E2E_KEYLESS_BINARY="$PWD/$dir/zama-cbt-keyless"
all_files=1
for a in "$@"; do [ -f "$a" ] || all_files=0; done
if [ $all_files = 0 ]; then
  printf '%s\n' "$*" >"$queue/todo/0"
  lanes=1
else
  # Longest first, so that no long file is left to run alone at the end: by each file's time in
  # this checkout's last run where there was one, by its size where not.
  times=build/host-e2e-times
  { if [ $# -gt 0 ]; then printf '%s\n' "$@"; else find e2e/host -name '*.test.ts'; fi; } | while read -r f; do
    t=$([ -f "$times" ] && awk -v f="$f" '$2 == f { print $1 }' "$times" | tail -n1 || true)
    echo "${t:-$(($(wc -c <"$f") / 1000))} $f"
  done | sort -rn | awk '{ print $2 }' | nl -w6 -nrz | while read -r n f; do echo "$f" >"$queue/todo/$n"; done
  lanes=${HOST_E2E_LANES:-$(nproc)}
  files=$(find "$queue/todo" -type f | wc -l)
  [ "$lanes" -le "$files" ] || lanes=$files
fi
own_network=()
if [ "$lanes" -gt 1 ]; then
  if unshare -n true 2>/dev/null; then
    own_network=(unshare -n env HOST_E2E_OWN_NETWORK=1)
  else
    echo "host-e2e: no network namespace to be had (unshare -n): one lane"
    lanes=1
  fi
fi

echo "host-e2e: $(find "$queue/todo" -type f | wc -l) file(s) in $lanes lane(s)"
for lane in $(seq "$lanes"); do
  "${own_network[@]}" scripts/host-e2e-lane.sh "$lane" "$queue" &
  lane_pids+=($!)
done
status=0
for p in "${lane_pids[@]}"; do wait "$p" || status=$?; done
lane_pids=()
if [ $all_files = 1 ] && [ -s "$queue/times" ]; then mkdir -p build && cat "$queue/times" >>build/host-e2e-times; fi
if [ -s "$queue/failed" ]; then
  echo "host-e2e: failed:" >&2
  sed 's/^/  /' "$queue/failed" >&2
  status=1
fi
exit $status
