#!/usr/bin/env python3
"""Writes contact sheets of every picture in a built resource folder: thumbnails on a grey
checkerboard (so white, dark and transparent parts all show), each labelled with its file
name and size. Needs ImageMagick (`montage`); a developer tool, not part of the build.

    python3 tools/assets/contact_sheet.py BUILT_RESOURCE_DIR [--out DIR] [--per-sheet N]

Sheets are written as DIR/contact_01.png, contact_02.png, ... (pictures in name order).
"""
import argparse
import math
import os
import shutil
import subprocess
import sys


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("resources", help="the built resource folder, e.g. build/res")
    ap.add_argument("--out", default="contact", help="folder for the sheets (default: %(default)s)")
    ap.add_argument("--per-sheet", type=int, default=48, help="pictures per sheet (default: %(default)s)")
    ap.add_argument("--tile", type=int, default=200, help="thumbnail size in pixels (default: %(default)s)")
    args = ap.parse_args()
    if not shutil.which("montage"):
        print("contact_sheet: ImageMagick's 'montage' is not installed (apt-get install imagemagick)",
              file=sys.stderr)
        return 1
    pictures = sorted((f for f in os.listdir(args.resources) if f.lower().endswith(".png")), key=str.lower)
    if not pictures:
        print(f"contact_sheet: no PNG files in {args.resources}", file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    for old in os.listdir(args.out):  # a shorter run must not leave sheets of an earlier one
        if old.startswith("contact_") and old.endswith(".png"):
            os.remove(os.path.join(args.out, old))
    sheets = math.ceil(len(pictures) / args.per_sheet)
    columns = min(8, args.per_sheet)
    for s in range(sheets):
        chunk = pictures[s * args.per_sheet:(s + 1) * args.per_sheet]
        dst = os.path.join(args.out, f"contact_{s + 1:02d}.png")
        cmd = ["montage", "-label", "%f\\n%wx%h", "-pointsize", "13",
               "-texture", "pattern:checkerboard", "-background", "#9a9a9a",
               "-geometry", f"{args.tile}x{args.tile}>+6+6", "-tile", f"{columns}x"]
        cmd += [os.path.join(args.resources, p) for p in chunk]
        cmd.append(dst)
        r = subprocess.run(cmd, capture_output=True, text=True)
        if r.returncode != 0:
            print(f"contact_sheet: montage failed for {dst}: {r.stderr.strip()}", file=sys.stderr)
            return 1
        print(f"{dst}: {len(chunk)} pictures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
