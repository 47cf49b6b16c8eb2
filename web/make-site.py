#!/usr/bin/python3
"""Assembles the static site: the page, the game's script, wasm and data file, the manifest,
the icons and the service worker with the version (a hash of every file) and its file list with
each file's SHA-256 (the worker caches a file only when it matches).

Usage: make-site.py BUILD_SRC_DIR OUT_DIR
"""
import hashlib
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    build, out = sys.argv[1], sys.argv[2]
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(os.path.join(out, "icons"))
    files = []

    def put(src, name):
        shutil.copyfile(src, os.path.join(out, name))
        files.append(name)

    for name in ("akshar.js", "akshar.wasm", "akshar.data"):
        put(os.path.join(build, name), name)
    put(os.path.join(HERE, "index.html"), "index.html")
    put(os.path.join(HERE, "manifest.webmanifest"), "manifest.webmanifest")
    for icon in sorted(os.listdir(os.path.join(HERE, "icons"))):
        put(os.path.join(HERE, "icons", icon), "icons/" + icon)
    # The install prompt's pictures: served, not kept for offline play.
    os.makedirs(os.path.join(out, "screenshots"))
    for shot in sorted(os.listdir(os.path.join(HERE, "screenshots"))):
        shutil.copyfile(os.path.join(HERE, "screenshots", shot), os.path.join(out, "screenshots", shot))

    digest = hashlib.sha256()
    hashes = {}
    for name in sorted(files):
        with open(os.path.join(out, name), "rb") as f:
            body = f.read()
        digest.update(name.encode() + b"\0")
        digest.update(body)
        hashes[name] = hashlib.sha256(body).hexdigest()
    version = digest.hexdigest()[:16]
    with open(os.path.join(HERE, "sw.js"), encoding="utf-8") as f:
        sw = f.read()
    sw = sw.replace("@VERSION@", version).replace("@FILES@", json.dumps(hashes, sort_keys=True))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(sw)
    with open(os.path.join(out, "version.txt"), "w", encoding="utf-8") as f:
        f.write(version + "\n")
    print("site version " + version + ": " + ", ".join(sorted(files) + ["sw.js"]))


if __name__ == "__main__":
    main()
