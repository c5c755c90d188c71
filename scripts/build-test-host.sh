#!/usr/bin/env bash
# The host's test build, one for the unit tests (make test-host) and the window tests (make
# test-host-e2e): host/build-e2e in Debug from dist-e2e-host/ (settings: scripts/test-host-settings.sh),
# this tree's version, its update feed on loopback with the test key. Like every build, it
# rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/test-host-settings.sh

PAGE_OUT_DIR=$test_page_dir REACT_APP_SERVER="http://127.0.0.1:$test_server_port" \
  REACT_APP_SOCKET_SERVER="http://127.0.0.1:$test_server_port" scripts/build-page.sh
choose_test_feed_port
HOST_BUILD_DIR=$test_host_dir HOST_BUILD_TYPE=Debug HOST_BUILD_TESTS=ON HOST_DIST_DIR=$test_page_dir HOST_CMAKE_ARGS="$test_build_args
  -DZAMA_VERSION= -DZAMA_PACKAGE=OFF -DZAMA_SELF_UPDATE=ON -DZAMA_UPDATER_ENDPOINT=$(test_feed_url)
  -DZAMA_UPDATER_PUBKEY=$(base64 -w0 $test_key.pub)" scripts/build-host.sh
