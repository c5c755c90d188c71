#!/usr/bin/env bash
# Runs every test layer, or the ones named: host page server e2e host-e2e package.
# The layers run one after another, but where one leaves the machine room for another:
#   - the page and server layers, when both are asked for, run side by side (vitest gives each
#     a single worker on a two-core machine); each one's output is printed whole when it ends;
#   - the package's build (its page and a Release compile: work with no time limit in it) runs at
#     the lowest priority while the browser journeys run, and takes only what they leave; the
#     package layer then finds it built.
# Each layer's time is printed at the end, whether the run passed or stopped at a failing layer;
# for layers run beside another, also the wall time they took together. TEST_SIDE_BY_SIDE=0 runs
# every layer and build one after another (to compare, or on a machine busy with other work).
set -euo pipefail
cd "$(dirname "$0")/.."
layers=("$@")
[ ${#layers[@]} -eq 0 ] && layers=(host page server e2e host-e2e package)
asked() {
  local l
  for l in "${layers[@]}"; do [ "$l" = "$1" ] && return 0; done
  return 1
}

work=$(mktemp -d)
timings=()
started_all=$SECONDS
package_build_pid=
report_times() {
  local status=$?
  # A package build still running belongs to a run that stopped early.
  # (Under set -e a failed kill of a build that has already ended would end this report.)
  if [ -n "$package_build_pid" ]; then kill -- "-$package_build_pid" 2>/dev/null || true; fi
  rm -rf "$work"
  echo "== test layer times"
  for t in "${timings[@]}"; do echo "  $t"; done
  [ -n "${layer_started:-}" ] && echo "  $layer: $((SECONDS - layer_started)) s (stopped: exit $status)"
  echo "  all: $((SECONDS - started_all)) s"
}
trap report_times EXIT

run_layer() {
  case "$1" in
    host)
      # The test build the window tests use too (scripts/build-test-host.sh).
      scripts/build-test-host.sh
      ctest --test-dir host/build-e2e --output-on-failure -L unit
      ;;
    page) npx vitest run --project page ;;
    server) npx vitest run --project server ;;
    e2e) scripts/test-e2e.sh ;;
    host-e2e) scripts/test-host-e2e.sh ;;
    package) scripts/test-package.sh ;;
    *)
      echo "unknown test layer: $1" >&2
      return 2
      ;;
  esac
}

# The page and server layers side by side: both run to the end, then both outputs are printed.
side_by_side() {
  local first=$1 second=$2 begun=$SECONDS status=0 other
  local -A pid took code
  echo "== test layers: $first and $second, side by side"
  for l in "$first" "$second"; do
    (
      from=$SECONDS
      rc=0
      run_layer "$l" >"$work/$l.out" 2>&1 || rc=$?
      echo "$((SECONDS - from)) $rc" >"$work/$l.took"
    ) &
    pid[$l]=$!
  done
  for l in "$first" "$second"; do
    wait "${pid[$l]}" || true
    read -r took[$l] code[$l] <"$work/$l.took"
    other=$([ "$l" = "$first" ] && echo "$second" || echo "$first")
    echo "== test layer: $l (beside $other), ${took[$l]} s, exit ${code[$l]}"
    cat "$work/$l.out"
    timings+=("$l: ${took[$l]} s (beside $other)")
    [ "${code[$l]}" = 0 ] || status=${code[$l]}
  done
  timings+=("$first + $second: $((SECONDS - begun)) s wall")
  return "$status"
}

skip_next=
for i in "${!layers[@]}"; do
  layer=${layers[$i]}
  if [ -n "$skip_next" ]; then
    skip_next=
    continue
  fi
  next=${layers[$((i + 1))]:-}
  side_by_side=${TEST_SIDE_BY_SIDE:-1}
  if [ "$side_by_side" != 0 ] && [[ "$layer $next" =~ ^(page server|server page)$ ]]; then
    layer_started=$SECONDS
    layer="$layer + $next"
    side_by_side "${layers[$i]}" "$next"
    layer_started=
    skip_next=1
    continue
  fi

  if [ "$side_by_side" != 0 ] && [ "$layer" = e2e ] && asked package; then
    echo "== package build: beside the browser journeys, at the lowest priority"
    # A session of its own, so that a run stopped early stops the whole build. With the kernel's
    # automatic groups a new session is a group of its own that the scheduler weighs against the
    # journeys' group as an equal whatever its processes' nice value: the group itself is made
    # nice 19 too, so the build takes only what the journeys leave.
    setsid -w nice -n 19 bash -c '{ echo 19 >/proc/self/autogroup; } 2>/dev/null
      from=$SECONDS; rc=0; scripts/test-package.sh build || rc=$?
      echo "$((SECONDS - from))" >"$1/package-build.took"; exit $rc' - "$work" >"$work/package-build.out" 2>&1 &
    package_build_pid=$!
  fi
  if [ "$layer" = package ] && [ -n "$package_build_pid" ]; then
    rc=0
    wait "$package_build_pid" || rc=$?
    package_build_pid=
    took=$(cat "$work/package-build.took" 2>/dev/null || echo '?')
    echo "== package build (beside the journeys): $took s, exit $rc"
    cat "$work/package-build.out"
    timings+=("package build: $took s (beside e2e)")
  fi

  echo "== test layer: $layer"
  layer_started=$SECONDS
  run_layer "$layer"
  timings+=("$layer: $((SECONDS - layer_started)) s")
  layer_started=
done
