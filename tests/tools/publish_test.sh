#!/usr/bin/env bash
# tools/publish: good content is copied byte for byte; bad content writes nothing and fails.
#   publish_test.sh AKSHAR_CHECK SOURCE_DIR
set -uo pipefail
export AKSHAR_CHECK="$1"
src="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "publish_test: $*"; exit 1; }

"$src/tools/publish" "$src/assets/Hindi.json" "$src/assets/RemoteConfig.json" "$tmp/good" > "$tmp/log" 2>&1 \
  || { cat "$tmp/log"; fail "the packed content was refused"; }
cmp "$src/assets/Hindi.json" "$tmp/good/Hindi.json" || fail "Hindi.json is not a byte copy"
cmp "$src/assets/RemoteConfig.json" "$tmp/good/RemoteConfig.json" || fail "RemoteConfig.json is not a byte copy"
(cd "$tmp/good" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not match"

# A quality problem in the catalogue.
"$src/tools/publish" "$src/tests/tools/fixtures/quality_catalogue.json" "$src/assets/RemoteConfig.json" "$tmp/bad1" \
  > "$tmp/log" 2>&1 && fail "a catalogue with repeated answers was published"
grep -q "is an inflection of" "$tmp/log" || { cat "$tmp/log"; fail "the problem was not named"; }
[ ! -e "$tmp/bad1" ] || fail "files were written for a refused catalogue"

# Thresholds that do not fit the catalogue.
"$src/tools/publish" "$src/assets/Hindi.json" "$src/tests/tools/fixtures/thresholds_config.json" "$tmp/bad2" \
  > "$tmp/log" 2>&1 && fail "a configuration with unreachable thresholds was published"
grep -q "unlockPuzzlesCount\[0\]" "$tmp/log" || { cat "$tmp/log"; fail "the threshold problem was not named"; }
[ ! -e "$tmp/bad2" ] || fail "files were written for a refused configuration"
echo "publish_test: ok"
