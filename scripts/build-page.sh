#!/usr/bin/env bash
# Type-checks and builds the page into dist/. Extra REACT_APP_* settings come from the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
npx tsc --noEmit -p .
npx vite build --logLevel warn
