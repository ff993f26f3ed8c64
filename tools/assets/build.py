#!/usr/bin/env python3
"""Builds the game's resource folder from resources/.

Stages (each a module beside this file with a `build(src, out, work, jobs)` function):
  art        SVG sources and generators -> PNG (1 pixel = 1 design point)
  sounds     synthesised effects and tunes -> MP3 / WAV
  particles  particle descriptions -> .plist
  font       teddybear.ttf from a Debian font package
Every stage rebuilds only what changed.
"""
import argparse
import importlib
import os
import sys
import time

STAGES = ["art", "sounds", "particles", "font"]


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--src", required=True, help="resources/ folder")
    ap.add_argument("--out", required=True, help="the game's resource folder")
    ap.add_argument("--work", required=True, help="scratch folder for intermediate files")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", action="append", choices=STAGES, help="run only these stages")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    os.makedirs(args.work, exist_ok=True)
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    failed = False
    for name in args.only or STAGES:
        try:
            stage = importlib.import_module(name)
        except ModuleNotFoundError as e:
            if e.name == name:
                print(f"assets: stage '{name}' is not written yet, skipped")
                continue
            raise
        t0 = time.time()
        try:
            stage.build(os.path.abspath(args.src), os.path.abspath(args.out), os.path.abspath(args.work), args.jobs)
        except Exception as e:  # report the stage and keep going, then fail the build
            print(f"assets: stage '{name}' failed: {e}", file=sys.stderr)
            failed = True
        print(f"assets: {name} done in {time.time() - t0:.1f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
