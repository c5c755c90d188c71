#!/usr/bin/env bash
# Host end-to-end tests: builds a test-only host that lets WebKitWebDriver drive it (with its
# update feed on loopback and the test key), and a release of the next version, then runs
# e2e/host against the real window under Xvfb and openbox. Leaves screenshots of the window in
# test-results/host-e2e/. Arguments go to vitest (a test file, for example).
set -euo pipefail
cd "$(dirname "$0")/.."

port_free() { node -e 'require("net").createServer().once("error",()=>process.exit(1)).listen(+process.argv[1],"127.0.0.1",function(){this.close()})' "$1"; }

# The page compiled into the test host talks to an exam server on this loopback port, one per
# checkout so that checkouts side by side never meet; the window tests start theirs there.
server_port=$((20000 + $(printf '%s' "$PWD" | cksum | cut -d' ' -f1) % 20000))
if ! port_free "$server_port"; then
  echo "host-e2e: port $server_port (the test page's exam server) is in use" >&2
  exit 1
fi
PAGE_OUT_DIR=dist-e2e-host REACT_APP_SERVER="http://127.0.0.1:$server_port" \
  REACT_APP_SOCKET_SERVER="http://127.0.0.1:$server_port" scripts/build-page.sh
dir=host/build-e2e
mkdir -p "$dir"

# The update feed of the test build is compiled in, so its loopback port is chosen once per build
# folder and chosen again only when something else holds it (which rebuilds one small file).
feed_port=$(cat "$dir/feed-port" 2>/dev/null || true)
if [ -z "$feed_port" ] || ! port_free "$feed_port"; then
  feed_port=$(node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
  echo "$feed_port" >"$dir/feed-port"
fi
# The update test installs what `make release` makes: this tree released as the next patch
# version, signed with the test key, its feed announcing the package on the loopback feed. The
# release is made in the test build's own folder (the same settings but for the version), which
# is then built again as this version: the copy the test installs and updates.
feed_url="http://127.0.0.1:$feed_port/releases/latest/download/latest.json"
test_key=host/tests/fixtures/update/test-key
automation_args="-DZAMA_TEST_AUTOMATION=ON -DZAMA_BUILD_TESTS=OFF"
version=$(node -p 'require("./package.json").version')
next=$(node -p 'const [a, b, c] = process.argv[1].split(/[.+-]/); `${a}.${b}.${+c + 1}`' "$version")
release_dir=$dir/release
rm -rf "$release_dir"
ZAMA_RELEASE_KEY=$test_key.key ZAMA_RELEASE_PUBKEY=$test_key.pub ZAMA_RELEASE_VERSION=$next \
  ZAMA_RELEASE_BASE_URL="http://127.0.0.1:$feed_port/releases/download/v$next" ZAMA_RELEASE_FEED_URL="$feed_url" \
  ZAMA_RELEASE_NOTES=e2e/host/release-notes.txt ZAMA_RELEASE_OUT="$release_dir" \
  RELEASE_PAGE_OUT_DIR=dist-e2e-host RELEASE_HOST_BUILD_DIR="$dir" RELEASE_HOST_BUILD_TYPE=Debug \
  RELEASE_HOST_CMAKE_ARGS="$automation_args" REACT_APP_SERVER="http://127.0.0.1:$server_port" \
  REACT_APP_SOCKET_SERVER="http://127.0.0.1:$server_port" scripts/release.sh
HOST_BUILD_DIR=$dir HOST_BUILD_TYPE=Debug HOST_DIST_DIR=dist-e2e-host HOST_CMAKE_ARGS="$automation_args -DZAMA_VERSION=
  -DZAMA_PACKAGE=OFF -DZAMA_SELF_UPDATE=ON -DZAMA_UPDATER_ENDPOINT=$feed_url -DZAMA_UPDATER_PUBKEY=$(base64 -w0 $test_key.pub)" \
  scripts/build-host.sh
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
export HOST_E2E_BINARY="$PWD/$dir/zama-cbt" HOST_E2E_SERVER_PORT="$server_port" HOST_E2E_RELEASE_DIR="$PWD/$release_dir" \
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
