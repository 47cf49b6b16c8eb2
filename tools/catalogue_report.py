#!/usr/bin/env python3
"""Review table for a riddle catalogue: every answer with its game tiles.

Usage: catalogue_report.py [assets/Hindi.json]

Hard problems (bad shape, wrong numbering, duplicate answers, too many
tiles) make it exit 1. Soft ones - tiles that would look odd, long
questions, the answer spelled out in its own question - are listed as
warnings so a writer can decide.
"""
import json
import os
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hindi_split import letter_units, odd_reasons, space_in_charater  # noqa: E402

BOARD_TILES = 12
MAX_QUESTION = 110


def allowed_answer_char(ch):
    cp = ord(ch)
    return 0x0900 <= cp <= 0x0963 or 0x0971 <= cp <= 0x097F


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "Hindi.json")
    with open(path, encoding="utf-8-sig") as f:
        cat = json.load(f)
    errors, warnings = [], []
    sections = sorted(cat.items(), key=lambda kv: kv[1].get("orderNumber", 0))
    for key, sec in sections:
        levels = sec["Levels"]
        print("\n== %s  '%s'  order %d  %d riddles" % (key, sec["name"], sec["orderNumber"], len(levels)))
        print("%3s  %-16s %-30s %2s %4s %4s" % ("#", "answer", "tiles", "n", "cost", "qlen"))
        seen = {}
        for i, lv in enumerate(levels):
            ans, q = lv["rightAnswer"], lv["questionText"]
            where = "%s #%d" % (key, i + 1)
            if lv["number"] != i + 1:
                errors.append("%s: number %s" % (where, lv["number"]))
            if ans != unicodedata.normalize("NFC", ans) or q != unicodedata.normalize("NFC", q):
                errors.append("%s: text not NFC" % where)
            if ans in seen:
                errors.append("%s: duplicate answer of #%d" % (where, seen[ans]))
            seen[ans] = i + 1
            if ans != " ".join(ans.split()) or any(not (allowed_answer_char(c) or c == " ") for c in ans):
                errors.append("%s: bad characters or spacing in %r" % (where, ans))
            units = letter_units(ans)
            if not 2 <= len(units) <= BOARD_TILES:
                errors.append("%s: %d tiles" % (where, len(units)))
            for r in odd_reasons(ans):
                warnings.append("%s: odd tiles: %s" % (where, r))
            if "\n" in q or len(q) > MAX_QUESTION:
                warnings.append("%s: question has %d chars" % (where, len(q)))
            q_words = set("".join(c if allowed_answer_char(c) else " " for c in q).split())
            for word in ans.split():
                if len(word) > 2 and word in q_words:
                    warnings.append("%s: answer word %s appears in the question" % (where, word))
            tiles = "|".join(u if u != " " else "_" for u in space_in_charater(ans))
            print("%3d  %-16s %-30s %2d %4d %4d" % (i + 1, ans, tiles, len(units), lv["cost"], len(q)))
    orders = [s["orderNumber"] for _, s in sections]
    if len(set(orders)) != len(orders):
        errors.append("duplicate orderNumber")
    print()
    for w in warnings:
        print("warning:", w)
    for e in errors:
        print("error:", e)
    total = sum(len(s["Levels"]) for _, s in sections)
    print("%d sections, %d riddles, %d errors, %d warnings" % (len(sections), total, len(errors), len(warnings)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
