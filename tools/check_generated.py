#!/usr/bin/python3
"""Regenerates every picture and sound into a temporary folder and compares
them byte for byte with the committed files in assets/.

Usage: check_generated.py [assets_dir]

Exit 0 when every generated file equals the committed one and nothing is
missing on either side; 1 with one line per difference otherwise. Run it with
the Python that has Pillow and raqm (Debian: /usr/bin/python3 with python3-pil).
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATED = ("art", "thumbnails", "sounds")


def files_in(folder):
    if not os.path.isdir(folder):
        return set()
    return {n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n))}


def same_bytes(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def main():
    assets = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "assets"))
    try:
        from PIL import features
    except ImportError:
        print("check_generated: this Python has no Pillow; run scripts/setup and use /usr/bin/python3")
        return 1
    if not features.check("raqm"):
        print("check_generated: Pillow has no raqm, so Devanagari would be shaped wrong; install libraqm0")
        return 1

    problems = []
    with tempfile.TemporaryDirectory(prefix="akshar-gen-") as tmp:
        # The art script reads the prize table and the section keys from beside its output.
        for name in ("RemoteConfig.json", "Hindi.json"):
            shutil.copy(os.path.join(assets, name), tmp)
        for cmd in ([sys.executable, os.path.join(HERE, "gen_art.py"), tmp],
                    [sys.executable, os.path.join(HERE, "gen_sounds.py"), os.path.join(tmp, "sounds")]):
            run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if run.returncode != 0:
                print("check_generated: %s failed:\n%s" % (os.path.basename(cmd[1]), run.stderr))
                return 1
        for sub in GENERATED:
            made, kept = files_in(os.path.join(tmp, sub)), files_in(os.path.join(assets, sub))
            for name in sorted(made - kept):
                problems.append("%s/%s is generated but not committed" % (sub, name))
            for name in sorted(kept - made):
                problems.append("%s/%s is committed but no generator makes it" % (sub, name))
            for name in sorted(made & kept):
                if not same_bytes(os.path.join(tmp, sub, name), os.path.join(assets, sub, name)):
                    problems.append("%s/%s differs from what the generator makes" % (sub, name))
        count = sum(len(files_in(os.path.join(tmp, sub))) for sub in GENERATED)
    for p in problems:
        print("check_generated:", p)
    if problems:
        print("check_generated: %d differences; rerun the generators and commit, or fix the generator" % len(problems))
        return 1
    print("check_generated: %d files, all identical to the committed ones" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
