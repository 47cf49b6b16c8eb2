#!/usr/bin/env bash
# Runs the browser tests against build/web/site (scripts/web builds it): installs puppeteer-core
# from npm into tests/web/node_modules when missing, then drives Debian's chromium.
#   tests/web/run.sh [name filter]
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
exec node run.js "$@"
