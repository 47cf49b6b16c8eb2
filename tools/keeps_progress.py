#!/usr/bin/env python3
"""Tells whether a new catalogue keeps players' saved progress meaningful.

Usage: keeps_progress.py PREVIOUS.json NEW.json

Saved progress names riddles by section key and position, so every section of
the previous catalogue must still be there under the same key, in the same
order, and its riddles must come first in the same order with the same
answers. Riddles and sections may be added after them. A changed question is
only noted (fixing a typo is fine; a new riddle in an old place is not).
Exit 0 when kept, 1 with one line per break.
"""
import json
import sys


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    with open(argv[0], encoding="utf-8-sig") as f:
        old = json.load(f)
    with open(argv[1], encoding="utf-8-sig") as f:
        new = json.load(f)
    problems = []
    new_keys = list(new)
    for pos, key in enumerate(old):
        if key not in new:
            problems.append("section '%s' is gone; its players' progress would be lost" % key)
            continue
        if new_keys.index(key) != pos:
            problems.append("section '%s' moved from place %d to %d in the file" % (key, pos + 1, new_keys.index(key) + 1))
        a, b = old[key]["Levels"], new[key]["Levels"]
        if len(b) < len(a):
            problems.append("section '%s' has %d riddles, %d before" % (key, len(b), len(a)))
        for i, (x, y) in enumerate(zip(a, b)):
            if x.get("rightAnswer") != y.get("rightAnswer"):
                problems.append("section '%s' riddle %d: the answer changed from %s to %s"
                                % (key, i + 1, x.get("rightAnswer"), y.get("rightAnswer")))
            elif x.get("questionText") != y.get("questionText"):
                print("keeps_progress: note: section '%s' riddle %d: the question changed" % (key, i + 1))
    for p in problems:
        print("keeps_progress:", p)
    if problems:
        return 1
    print("keeps_progress: every section and riddle of the previous catalogue is in place")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
