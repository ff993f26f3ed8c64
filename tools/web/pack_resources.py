#!/usr/bin/env python3
"""Copies the built resources for the web build: every file, except the PNG of a picture that
has its packed copy beside it (the game reads the packed copy; the PNG is its fallback, and
would double the download). Files already there and unchanged are left, so the link that
packs them runs again only when something changed: WEB_RESOURCES.stamp is touched then.

usage: pack_resources.py BUILT_RESOURCES WEB_RESOURCES
"""
import filecmp
import os
import shutil
import sys
from pathlib import Path

PACKED_SUFFIX = ".premul"


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source, target = Path(sys.argv[1]), Path(sys.argv[2])
    target.mkdir(parents=True, exist_ok=True)
    wanted = set()
    changed = False
    for path in sorted(source.iterdir()):
        if not path.is_file():
            continue
        if path.suffix == ".png" and (source / (path.name + PACKED_SUFFIX)).is_file():
            continue
        wanted.add(path.name)
        copy = target / path.name
        if not copy.exists() or not filecmp.cmp(path, copy, shallow=False):
            shutil.copy2(path, copy)
            changed = True
    for stale in target.iterdir():
        if stale.name not in wanted:
            stale.unlink()
            changed = True
    stamp = Path(str(target) + ".stamp")
    if changed or not stamp.exists():
        stamp.touch()
    return 0


if __name__ == "__main__":
    sys.exit(main())
