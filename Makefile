# Thin entry points; the work is in scripts/.
.PHONY: deps deps-packages build page host run lint test test-host test-page test-server test-e2e test-host-e2e test-package package release bench bench-hall bench-answer clean

deps:
	@scripts/deps.sh

# The lint checks need the Node packages but none of their native builds.
deps-packages:
	@scripts/deps.sh packages

page: deps
	@scripts/build-page.sh

host: page
	@scripts/build-host.sh

build: host

run: build
	@scripts/run.sh

lint: deps-packages
	@scripts/lint.sh

test: deps
	@scripts/lint.sh
	@scripts/test.sh

test-host: deps
	@scripts/test.sh host

test-page: deps
	@scripts/test.sh page

test-server: deps
	@scripts/test.sh server

test-e2e: deps
	@scripts/test.sh e2e

test-host-e2e: deps
	@scripts/test.sh host-e2e

test-package: deps
	@scripts/test.sh package

# The Debian package for schools (no self-update; needs REACT_APP_SERVER set to the school's
# exam server): build/package/zama-cbt_<version>_<arch>.deb
package: deps
	@scripts/package.sh

# A release of the portable executable, signed, with its update feed: build/release/ (see the
# README's release section; needs ZAMA_RELEASE_KEY and ZAMA_RELEASE_BASE_URL).
release: deps
	@scripts/release.sh

bench: build
	@scripts/bench.sh

# The exam hall alone (HALL_SIZES, HALL_SPREAD_SECS, HALL_SAVE_MS, HALL_SAVES: bench/README.md).
bench-hall: deps
	@scripts/bench.sh hall

# The answer's speed alone, in Chromium and in the real window (BENCH_PAPER_SHAPES: bench/README.md).
bench-answer: build
	@scripts/bench.sh answer

clean:
	rm -rf dist dist-e2e dist-e2e-host dist-bench-host dist-package host/build host/build-test host/build-e2e host/build-bench host/build-package host/build-release build test-results
