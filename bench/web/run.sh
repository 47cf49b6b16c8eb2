#!/usr/bin/env bash
# Builds the site (scripts/web) and the native release binary, then runs the browser benchmarks.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web >/dev/null
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DAKSHAR_BUILD_TESTS=OFF -DAKSHAR_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j"$(( $(nproc) < 6 ? $(nproc) : 6 ))" --target akshar >/dev/null
[ -d tests/web/node_modules/puppeteer-core ] || (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node bench/web/run.js
exec node bench/web/cpu.js
