#!/usr/bin/env python3
"""Appends new sections to a riddle catalogue, leaving every existing section
byte for byte as it was (saved progress points at them by key and index).

Usage: add_sections.py CATALOGUE SECTION.json... [-o OUT]

Each SECTION.json holds one or more sections in the catalogue's own shape
({"key": {"name", "orderNumber", "Levels"}}). A key already in the catalogue
is refused; sections are appended in the order given. Writes OUT (default:
CATALOGUE itself) in the catalogue's layout: two-space indent, UTF-8, one
final newline. Run akshar-check on the result.
"""
import json
import sys


def main(argv):
    out = None
    if "-o" in argv:
        i = argv.index("-o")
        out = argv[i + 1]
        argv = argv[:i] + argv[i + 2:]
    if len(argv) < 2:
        print(__doc__)
        return 2
    path, drafts = argv[0], argv[1:]
    with open(path, encoding="utf-8-sig") as f:
        cat = json.load(f)
    for d in drafts:
        with open(d, encoding="utf-8-sig") as f:
            new = json.load(f)
        for key, section in new.items():
            if key in cat:
                print("add_sections: %s: section '%s' is already in the catalogue" % (d, key))
                return 1
            cat[key] = section
    with open(out or path, "w", encoding="utf-8") as f:
        f.write(json.dumps(cat, ensure_ascii=False, indent=2) + "\n")
    print("add_sections: %d sections, %d riddles" % (len(cat), sum(len(s["Levels"]) for s in cat.values())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
