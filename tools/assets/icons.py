#!/usr/bin/env python3
"""Writes the desktop's icons of the game from resources/art/icon/gen.py: a hicolor tree with the
SVG and a PNG of every size the desktops ask for, each rendered by rsvg-convert from the one drawing.

    python3 tools/assets/icons.py --src resources --out BUILD/icons --sizes 48 64 128 256 512
        -> BUILD/icons/hicolor/scalable/apps/orvandel.svg
           BUILD/icons/hicolor/NxN/apps/orvandel.png for each N of --sizes
"""
import argparse
import importlib.util
import os
import subprocess
import sys

NAME = "orvandel"


def load_icon_module(src):
    art_dir = os.path.join(os.path.abspath(src), "art")
    sys.path.insert(0, art_dir)  # the generator imports the art's shared `lib`
    module_spec = importlib.util.spec_from_file_location("artgen_icon", os.path.join(art_dir, "icon", "gen.py"))
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


def write(path, data, mode="w"):
    """Writes through a temporary name, so a failed build never leaves a half icon behind."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".part", mode) as f:
        f.write(data)
    os.replace(path + ".part", path)


def build(src, out, sizes):
    svg = load_icon_module(src).icon()
    write(os.path.join(out, "hicolor", "scalable", "apps", f"{NAME}.svg"), svg)
    for size in sizes:
        png = subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-f", "png"], input=svg.encode(),
                             capture_output=True, check=True).stdout
        write(os.path.join(out, "hicolor", f"{size}x{size}", "apps", f"{NAME}.png"), png, "wb")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--src", required=True, help="resources/ folder")
    ap.add_argument("--out", required=True, help="where the hicolor tree goes")
    ap.add_argument("--sizes", type=int, nargs="+", required=True, help="the PNG sizes in pixels")
    args = ap.parse_args()
    build(args.src, args.out, args.sizes)


if __name__ == "__main__":
    main()
