#!/usr/bin/env bash
# Prints one digest of everything the page build reads: its sources and root files, the
# lockfile, the build configuration and the REACT_APP_* settings in the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
{
  find src public scripts/vite -type f -not -name '*.test.ts' -not -name '*.test.tsx' -print0 |
    LC_ALL=C sort -z | xargs -0 sha256sum
  sha256sum index.html package.json package-lock.json vite.config.ts tsconfig.json .env
  env | LC_ALL=C grep '^REACT_APP_' | LC_ALL=C sort || true
} | sha256sum | cut -d' ' -f1
