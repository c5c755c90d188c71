# Thin entry points; the work is in scripts/.
.PHONY: deps build page host run lint test test-host test-page test-server test-e2e test-host-e2e bench clean

deps:
	@scripts/deps.sh

page: deps
	@scripts/build-page.sh

host: page
	@scripts/build-host.sh

build: host

run: build
	@scripts/run.sh

lint: deps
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

bench: build
	@scripts/bench.sh

clean:
	rm -rf dist dist-e2e dist-e2e-host host/build host/build-test host/build-e2e build test-results
