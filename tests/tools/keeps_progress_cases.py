#!/usr/bin/env python3
"""tools/keeps_progress.py on the shared table of cases (fixtures/keeps_progress_cases.json), which
the game's own rule is also tested against: each case gives exactly the problems listed."""
import io
import json
import os
import sys
import tempfile
from contextlib import redirect_stdout

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tools"))
import keeps_progress  # noqa: E402


def main():
    with open(os.path.join(here, "fixtures", "keeps_progress_cases.json"), encoding="utf-8") as f:
        cases = json.load(f)["cases"]
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for case in cases:
            paths = []
            for which in ("previous", "next"):
                path = os.path.join(tmp, which + ".json")
                with open(path, "w", encoding="utf-8") as f:
                    json.dump(case[which], f, ensure_ascii=False)
                paths.append(path)
            out = io.StringIO()
            with redirect_stdout(out):
                rc = keeps_progress.main(paths)
            lines = [l for l in out.getvalue().splitlines() if l.startswith("keeps_progress:") and "note:" not in l
                     and "is in place" not in l]
            want = case["problems"]
            ok = rc == (1 if want else 0) and len(lines) == len(want) and all(w in l for w, l in zip(want, lines))
            if not ok:
                failed += 1
                print("FAIL %s: exit %d, lines %s, expected %s" % (case["name"], rc, lines, want))
    print("keeps_progress_cases: %d of %d cases failed" % (failed, len(cases)) if failed else
          "keeps_progress_cases: %d cases ok" % len(cases))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
