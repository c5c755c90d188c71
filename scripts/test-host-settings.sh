# The settings of the host's test build (host/build-e2e), shared by the unit tests and the window
# tests. Sourced by scripts/build-test-host.sh and scripts/test-host-e2e.sh, from the checkout's
# root. Sets:
#   test_host_dir      the build folder
#   test_page_dir      its page, pointed at the exam server on test_server_port
#   test_server_port   the loopback port of that exam server, one per checkout so that checkouts
#                      side by side never meet; the window tests start theirs there
#   test_feed_port     the loopback port of its update feed (chosen by choose_test_feed_port)
#   test_key           the update test key (host/tests/fixtures/update), .key and .pub
#   test_build_args    the CMake settings every build of that folder gives, the release of the
#                      next version included, so that one never undoes another's

port_free() { node -e 'require("net").createServer().once("error",()=>process.exit(1)).listen(+process.argv[1],"127.0.0.1",function(){this.close()})' "$1"; }

test_host_dir=host/build-e2e
test_page_dir=dist-e2e-host
test_server_port=$((20000 + $(printf '%s' "$PWD" | cksum | cut -d' ' -f1) % 20000))
test_key=host/tests/fixtures/update/test-key
# WebKitWebDriver may drive it (ZAMA_TEST_AUTOMATION, in the shell library only: the unit tests
# do not link that library), warnings are errors, and the unit tests are built.
test_build_args="-DZAMA_TEST_AUTOMATION=ON -DZAMA_BUILD_TESTS=ON -DZAMA_WERROR=ON"

# The update feed of the test build is compiled in, so its loopback port is chosen once per build
# folder and chosen again only when something else holds it (which rebuilds one small file).
choose_test_feed_port() {
  mkdir -p "$test_host_dir"
  test_feed_port=$(cat "$test_host_dir/feed-port" 2>/dev/null || true)
  if [ -z "$test_feed_port" ] || ! port_free "$test_feed_port"; then
    test_feed_port=$(node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
    echo "$test_feed_port" >"$test_host_dir/feed-port"
  fi
}
test_feed_url() { echo "http://127.0.0.1:$test_feed_port/releases/latest/download/latest.json"; }
