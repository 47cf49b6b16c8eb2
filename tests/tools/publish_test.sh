#!/usr/bin/env bash
# tools/publish: good content is copied byte for byte; bad content writes nothing and fails.
#   publish_test.sh AKSHAR_CHECK SOURCE_DIR
set -uo pipefail
export AKSHAR_CHECK="$1"
src="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "publish_test: $*"; exit 1; }

"$src/tools/publish" --first-release "$src/assets/Hindi.json" "$src/assets/RemoteConfig.json" "$tmp/good" > "$tmp/log" 2>&1 \
  || { cat "$tmp/log"; fail "the packed content was refused"; }
cmp "$src/assets/Hindi.json" "$tmp/good/Hindi.json" || fail "Hindi.json is not a byte copy"
cmp "$src/assets/RemoteConfig.json" "$tmp/good/RemoteConfig.json" || fail "RemoteConfig.json is not a byte copy"
(cd "$tmp/good" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not match"
[ -z "$(ls -A "$tmp" | grep -v -x -e good -e log)" ] || fail "staging left behind: $(ls -A "$tmp")"

# Without the live copy to compare with, or the word that there is none yet, nothing goes out.
"$src/tools/publish" "$src/assets/Hindi.json" "$src/assets/RemoteConfig.json" "$tmp/unsure" > "$tmp/log" 2>&1
rc=$?
[ "$rc" -eq 2 ] || { cat "$tmp/log"; fail "publish without --previous or --first-release exited $rc, not 2"; }
grep -q -- "--first-release" "$tmp/log" || { cat "$tmp/log"; fail "the usage does not name --first-release"; }
[ ! -e "$tmp/unsure" ] || fail "files were written without --previous or --first-release"

# Publishing again over an earlier release replaces it whole; a folder with anything else in it
# is refused, since replacing it would delete what is not ours.
echo '{}' > "$tmp/good/Hindi.json"
"$src/tools/publish" --previous "$src/assets/Hindi.json" "$src/assets/Hindi.json" "$src/assets/RemoteConfig.json" "$tmp/good" \
  > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "republishing over the earlier release failed"; }
cmp "$src/assets/Hindi.json" "$tmp/good/Hindi.json" || fail "Hindi.json is not a byte copy after a republish"
(cd "$tmp/good" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not match after a republish"
echo mine > "$tmp/good/notes.txt"
"$src/tools/publish" --previous "$src/assets/Hindi.json" "$src/assets/Hindi.json" "$src/assets/RemoteConfig.json" "$tmp/good" \
  > "$tmp/log" 2>&1 && fail "publishing over a folder with other files went ahead"
grep -q "holds other files (notes.txt)" "$tmp/log" || { cat "$tmp/log"; fail "the other files were not named"; }
[ -f "$tmp/good/notes.txt" ] || fail "the operator's file was lost"
rm "$tmp/good/notes.txt"

# A quality problem in the catalogue.
"$src/tools/publish" --first-release "$src/tests/tools/fixtures/quality_catalogue.json" "$src/assets/RemoteConfig.json" "$tmp/bad1" \
  > "$tmp/log" 2>&1 && fail "a catalogue with repeated answers was published"
grep -q "is an inflection of" "$tmp/log" || { cat "$tmp/log"; fail "the problem was not named"; }
[ ! -e "$tmp/bad1" ] || fail "files were written for a refused catalogue"

# Thresholds that do not fit the catalogue.
"$src/tools/publish" --first-release "$src/assets/Hindi.json" "$src/tests/tools/fixtures/thresholds_config.json" "$tmp/bad2" \
  > "$tmp/log" 2>&1 && fail "a configuration with unreachable thresholds was published"
grep -q "unlockPuzzlesCount\[0\]" "$tmp/log" || { cat "$tmp/log"; fail "the threshold problem was not named"; }
[ ! -e "$tmp/bad2" ] || fail "files were written for a refused configuration"
# Against the live catalogue: two riddles of the first section swapped would break saved progress.
python3 - "$src/assets/Hindi.json" "$tmp/swapped.json" <<'PY'
import json, sys
cat = json.load(open(sys.argv[1], encoding="utf-8"))
lv = cat["ghar"]["Levels"]
for f in ("rightAnswer", "questionText"):
    lv[0][f], lv[1][f] = lv[1][f], lv[0][f]
open(sys.argv[2], "w", encoding="utf-8").write(json.dumps(cat, ensure_ascii=False, indent=2) + "\n")
PY
"$src/tools/publish" --first-release "$tmp/swapped.json" "$src/assets/RemoteConfig.json" "$tmp/swapped-alone" > "$tmp/log" 2>&1 \
  || { cat "$tmp/log"; fail "the swapped catalogue should pass on its own"; }
"$src/tools/publish" --previous "$src/assets/Hindi.json" "$tmp/swapped.json" "$src/assets/RemoteConfig.json" "$tmp/bad3" \
  > "$tmp/log" 2>&1 && fail "a catalogue that moves riddles under saved progress was published"
grep -q "section 'ghar' riddle 1: the answer changed" "$tmp/log" || { cat "$tmp/log"; fail "the move was not named"; }
[ ! -e "$tmp/bad3" ] || fail "files were written for a catalogue that breaks progress"
# Pins for the riddle of the day: good ones go out against the live catalogue, a date that is not
# in the calendar stops the release.
python3 - "$src/assets/Hindi.json" "$tmp" <<'PY'
import json, sys
cat = json.load(open(sys.argv[1], encoding="utf-8"))
def write(name, pins):
    c = json.loads(json.dumps(cat))
    for key, p in pins.items():
        c[key]["dailyPins"] = p
    open(sys.argv[2] + "/" + name, "w", encoding="utf-8").write(json.dumps(c, ensure_ascii=False, indent=2) + "\n")
write("pinned.json", {"ghar": {"2027-01-26": 3, "2027-08-15": 1}, "prakriti": {"2027-03-14": 2}})
write("badpin.json", {"ghar": {"2027-01-26": 3}, "prakriti": {"2027-02-30": 2}})
PY
"$src/tools/publish" --previous "$src/assets/Hindi.json" "$tmp/pinned.json" "$src/assets/RemoteConfig.json" "$tmp/pinned" \
  > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "a catalogue with good pins was refused"; }
cmp "$tmp/pinned.json" "$tmp/pinned/Hindi.json" || fail "the pinned Hindi.json is not a byte copy"
"$src/tools/publish" --previous "$src/assets/Hindi.json" "$tmp/badpin.json" "$src/assets/RemoteConfig.json" "$tmp/bad4" \
  > "$tmp/log" 2>&1 && fail "a catalogue pinning 30 February was published"
grep -q "section 'prakriti': dailyPins '2027-02-30' is not a calendar date" "$tmp/log" \
  || { cat "$tmp/log"; fail "the bad pin was not named"; }
grep -q "nothing written" "$tmp/log" || { cat "$tmp/log"; fail "publish did not say nothing was written"; }
[ ! -e "$tmp/bad4" ] || fail "files were written for a catalogue with a bad pin"
"$src/tools/publish" --previous "$src/tests/tools/fixtures/first_four_sections.json" "$src/assets/Hindi.json" \
  "$src/assets/RemoteConfig.json" "$tmp/grown" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "appending sections was refused"; }
echo "publish_test: ok"
