#!/usr/bin/env python3
"""Review table for a riddle catalogue: per section, the riddle count, the
ranges of answer length (letter units, as the board cuts them) and cost, and
flags.

Usage: catalogue_report.py [--riddles] [--config RemoteConfig.json] [assets/Hindi.json]

  --riddles   also list every answer with its tiles, units, cost and question length
  --config    also check the unlock thresholds against the sections

Errors are the rules akshar-check enforces, as far as Python sees them (shape,
numbering, NFC, characters, board size, a word longer than an answer row,
answers repeated or inflected anywhere in the catalogue, a question holding a
word of its answer, section costs falling, thresholds that do not fit); any
error makes it exit 1. Warnings are the softer rules of docs/content.md (more
than 12 tiles, tiles that look odd, long questions, a cost lower than the one
before it, one word spelled with and without a nukta): a writer decides.
"""
import json
import os
import re
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hindi_split import letter_units, odd_reasons, space_in_charater  # noqa: E402

BOARD_MAX = 14      # the largest board
BOARD_PLAIN = 12    # the packed board; longer answers grow it
ROW_UNITS = 9       # letter slots in one answer row
MAX_QUESTION = 130  # four lines of the question panel at 720 x 1280

# Common noun and adjective endings, longest first; the plural ones may also
# be added to a bare word (बात -> बातें). Same rule as akshar-check.
ENDINGS = [("\u093f\u092f\u093e\u0901", True), ("\u090f\u0901", True), ("\u094b\u0902", True),
           ("\u0947\u0902", True), ("\u093e", False), ("\u0940", False), ("\u0947", False)]


def allowed_answer_char(ch):
    cp = ord(ch)
    return 0x0900 <= cp <= 0x0963 or 0x0971 <= cp <= 0x097F


def stem_of(w):
    for e, plural in ENDINGS:
        if len(w) >= len(e) + 2 and w.endswith(e):
            return w[:-len(e)], plural, True
    return w, False, False


def same_or_inflected(a, b):
    if a == b:
        return True
    sa, pa, ca = stem_of(a)
    sb, pb, cb = stem_of(b)
    return (ca and cb and sa == sb) or (pb and sb == a) or (pa and sa == b)


def words_of(text):
    return re.findall("[\u0900-\u0963\u0971-\u097f]+", text)


def span(values):
    if not values:
        return "-"
    lo, hi = min(values), max(values)
    return str(lo) if lo == hi else "%d-%d" % (lo, hi)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    riddles, config_path, path = False, None, None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--riddles":
            riddles = True
        elif a == "--config" and args:
            config_path = args.pop(0)
        elif path is None and not a.startswith("--"):
            path = a
        else:
            print(__doc__)
            return 2
    path = path or os.path.join(here, "..", "assets", "Hindi.json")
    with open(path, encoding="utf-8-sig") as f:
        cat = json.load(f)

    errors, warnings, rows = [], [], []
    seen = []  # (words, where, answer) over the whole catalogue
    prev_mean, prev_key = None, None
    sections = sorted(cat.items(), key=lambda kv: kv[1].get("orderNumber", 0))
    for key, sec in sections:
        levels = sec["Levels"]
        if riddles:
            print("\n== %s  '%s'  order %d  %d riddles" % (key, sec["name"], sec["orderNumber"], len(levels)))
            print("%3s  %-16s %-30s %2s %4s %4s" % ("#", "answer", "tiles", "n", "cost", "qlen"))
        unit_counts, costs, two_word = [], [], 0
        for i, lv in enumerate(levels):
            ans, q = lv["rightAnswer"], lv["questionText"]
            where = "%s #%d" % (key, i + 1)
            if lv["number"] != i + 1:
                errors.append("%s: number %s" % (where, lv["number"]))
            if ans != unicodedata.normalize("NFC", ans) or q != unicodedata.normalize("NFC", q):
                errors.append("%s: text not NFC (write nukta letters as letter + U+093C)" % where)
            if ans != " ".join(ans.split()) or any(not (allowed_answer_char(c) or c == " ") for c in ans):
                errors.append("%s: bad characters or spacing in %r" % (where, ans))
            units = letter_units(ans)
            unit_counts.append(len(units))
            if costs and lv["cost"] < costs[-1]:
                warnings.append("%s: cost falls from %d to %d" % (where, costs[-1], lv["cost"]))
            costs.append(lv["cost"])
            if len(ans.split()) > 1:
                two_word += 1
            if not 1 <= len(units) <= BOARD_MAX:
                errors.append("%s: %d tiles, the board holds %d" % (where, len(units), BOARD_MAX))
            elif len(units) > BOARD_PLAIN:
                warnings.append("%s: %d tiles, more than the packed board's %d" % (where, len(units), BOARD_PLAIN))
            words = ans.split()
            for w in words:
                if len(letter_units(w)) > ROW_UNITS:
                    errors.append("%s: word %s has %d units, a row shows %d" % (where, w, len(letter_units(w)), ROW_UNITS))
            for s_words, s_where, s_ans in seen:
                if len(s_words) == len(words) and all(same_or_inflected(x, y) for x, y in zip(s_words, words)):
                    what = "repeats" if s_ans == ans else "is an inflection of"
                    errors.append("%s: answer %s %s %s (%s)" % (where, ans, what, s_ans, s_where))
                    break
            seen.append((words, where, ans))
            q_words = words_of(q)
            for w in words:
                if len(letter_units(w)) < 2:
                    continue  # का, से: too common to count
                hit = next((x for x in q_words if same_or_inflected(w, x)), None)
                if hit:
                    errors.append("%s: question has %s, %s" % (
                        where, hit, "a word of the answer" if hit == w else "a form of the answer word " + w))
            for r in odd_reasons(ans):
                warnings.append("%s: odd tiles: %s" % (where, r))
            if "\n" in q or len(q) > MAX_QUESTION:
                warnings.append("%s: question has %d chars" % (where, len(q)))
            if riddles:
                tiles = "|".join(u if u != " " else "_" for u in space_in_charater(ans))
                print("%3d  %-16s %-30s %2d %4d %4d" % (i + 1, ans, tiles, len(units), lv["cost"], len(q)))
        mean = sum(costs) / len(costs) if costs else 0
        if prev_mean is not None and mean < prev_mean:
            errors.append("%s: mean cost %.1f is below the %.1f of %s before it" % (key, mean, prev_mean, prev_key))
        prev_mean, prev_key = mean, key
        rows.append((sec["orderNumber"], key, sec["name"], len(levels), span(unit_counts), two_word,
                     span(costs), mean))

    # One word, one spelling: the same word with and without a nukta somewhere
    # (कागज़ / काग़ज़) is usually a slip. Only a warning: जरा and ज़रा are two words.
    spellings = {}
    for key, sec in sections:
        for i, lv in enumerate(sec["Levels"]):
            for w in words_of(lv["rightAnswer"] + " " + lv["questionText"]):
                spellings.setdefault(w.replace("\u093c", ""), {}).setdefault(w, "%s #%d" % (key, i + 1))
    for forms in spellings.values():
        if len(forms) > 1:
            warnings.append("spelled %d ways: %s" % (len(forms), ", ".join(
                "%s (%s)" % (w, where) for w, where in sorted(forms.items()))))

    orders = [s["orderNumber"] for _, s in sections]
    if len(set(orders)) != len(orders):
        errors.append("duplicate orderNumber")

    thresholds = None
    if config_path:
        with open(config_path, encoding="utf-8-sig") as f:
            thresholds = json.load(f).get("unlockPuzzlesCount")
        if not isinstance(thresholds, list):
            errors.append("config: no unlockPuzzlesCount")
            thresholds = None
        else:
            if len(thresholds) < len(sections):
                errors.append("config: %d thresholds for %d sections" % (len(thresholds), len(sections)))
            if thresholds and thresholds[0] != 0:
                errors.append("config: the first threshold is %s, not 0" % thresholds[0])
            before = 0
            for i, (key, sec) in enumerate(sections[:len(thresholds)]):
                if i > 0 and thresholds[i] <= thresholds[i - 1]:
                    errors.append("config: threshold %d (%d) does not rise" % (i, thresholds[i]))
                if i > 0 and thresholds[i] > before:
                    errors.append("config: threshold %d (%d) is more than the %d riddles before %s"
                                  % (i, thresholds[i], before, key))
                before += len(sec["Levels"])

    # The name goes last: Devanagari text does not pad to a column width.
    print("%-3s %-9s %5s %6s %5s %6s %5s %7s  %s" % ("#", "key", "count", "units", "2-wd", "cost", "mean",
                                                    "unlock", "name"))
    for k, (order, key, name, n, units, two, cost, mean) in enumerate(rows):
        unlock = str(thresholds[k]) if thresholds and k < len(thresholds) else "-"
        print("%-3d %-9s %5d %6s %5d %6s %5.1f %7s  %s" % (order, key, n, units, two, cost, mean, unlock, name))
    print()
    for w in warnings:
        print("warning:", w)
    for e in errors:
        print("error:", e)
    total = sum(len(s["Levels"]) for _, s in sections)
    print("%d sections, %d riddles, %d errors, %d warnings" % (len(sections), total, len(errors), len(warnings)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
