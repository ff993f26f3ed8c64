#!/usr/bin/env python3
"""Proof pictures: each screen's built PNGs composed as the screen places them, with the
points and rectangles its code acts on marked on top.

  python3 tools/assets/proof.py --res BUILD/res [--out proofs] [screen ...]

Screens are modules in tools/assets/proofs/<screen>.py, each with `build(P)` that calls
  P.sprite(image, x, y, z=0, anchor=(0.5, 0.5), scale=1, rotation=0, opacity=255, flip_y=False,
           tint=None, visible=True)
  P.point(x, y, label="", colour=None)         a marked point
  P.rect(x, y, w, h, label="", colour=None)    a marked rectangle (origin bottom left)
  P.view(xmin, ymin, xmax, ymax)               widen the canvas past the 768 x 1024 screen
  P.squeeze(s)                                 the screen's vertical squeeze about (384, 512)
All coordinates are layer coordinates (origin bottom left, y up). With a squeeze the layer is
drawn squeezed as on the tall screen, so the dashed 768 x 1024 rectangle is the window as the
player sees it (black where nothing covers it) and the grey beyond is off screen. Sprites draw
in (z, order of calls), as the engine does. The result is proofs/<screen>.png.
"""
import argparse
import base64
import importlib.util
import os
import struct
import subprocess
import sys

import trim

W, H = 768, 1024
HERE = os.path.dirname(os.path.abspath(__file__))
# Screen modules share their layouts and points through the "_" modules beside them.
sys.path.insert(0, os.path.join(HERE, "proofs"))
MARK_COLOURS = ["#ff1744", "#00b0ff", "#00c853", "#ff9100", "#d500f9", "#ffea00"]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


class Proof:
    def __init__(self, res):
        self.res = res
        # Trimmed pictures: full size and where the PNG's pixels sit inside it.
        self.table = trim.read_table(os.path.join(res, trim.TABLE_FILE))
        self.sprites = []
        self.marks = []
        self.bounds = [0, 0, W, H]
        self.missing = []
        self.scale_y = 1.0

    def squeeze(self, s):
        self.scale_y = s

    def view(self, xmin, ymin, xmax, ymax):
        self.bounds = [min(self.bounds[0], xmin), min(self.bounds[1], ymin),
                       max(self.bounds[2], xmax), max(self.bounds[3], ymax)]

    def sprite(self, image, x, y, z=0, anchor=(0.5, 0.5), scale=1.0, rotation=0.0, opacity=255,
               flip_y=False, tint=None, visible=True):
        path = os.path.join(self.res, image)
        if not os.path.exists(path):
            self.missing.append(image)
            return None
        w, h = self.size(image)
        ox, oy, pw, ph = self.table.get(image, [w, h, 0, 0, w, h])[2:]
        sx, sy = (scale, scale) if not isinstance(scale, tuple) else scale
        entry = dict(path=path, image=image, x=x, y=y, z=z, anchor=anchor, sx=sx, sy=sy, rot=rotation,
                     opacity=opacity, flip_y=flip_y, tint=tint, w=w, h=h, order=len(self.sprites), visible=visible,
                     ox=ox, oy=oy, pw=pw, ph=ph)
        self.sprites.append(entry)
        return entry

    def point(self, x, y, label="", colour=None):
        self.marks.append(("point", (x, y), label, colour))

    def rect(self, x, y, w, h, label="", colour=None):
        self.marks.append(("rect", (x, y, w, h), label, colour))

    def size(self, image):
        """The picture's full size (its sprite's content size), also when its PNG is trimmed."""
        if image in self.table:
            return tuple(self.table[image][:2])
        return png_size(os.path.join(self.res, image))

    def svg(self):
        xmin, ymin, xmax, ymax = self.bounds
        k = self.scale_y
        # the canvas holds the squeezed layer's view and the whole window
        ymin, ymax = min(0, 512 + (ymin - 512) * k), max(H, 512 + (ymax - 512) * k)
        vw, vh = xmax - xmin, ymax - ymin
        cache = {}
        out = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
               f'width="{vw}" height="{vh}" viewBox="{xmin} {H - ymax} {vw} {vh}">',
               '<defs><filter id="black"><feColorMatrix type="matrix" '
               'values="0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0"/></filter></defs>',
               f'<rect x="{xmin}" y="{H - ymax}" width="{vw}" height="{vh}" fill="#808080"/>',
               f'<rect x="0" y="0" width="{W}" height="{H}" fill="#000000"/>',
               f'<g transform="translate(0 {H / 2}) scale(1 {k}) translate(0 {-H / 2})">']
        for s in sorted(self.sprites, key=lambda e: (e["z"], e["order"])):
            if not s["visible"] or s["opacity"] <= 0 or s["sx"] == 0 or s["sy"] == 0:
                continue
            if s["path"] not in cache:
                with open(s["path"], "rb") as f:
                    cache[s["path"]] = base64.b64encode(f.read()).decode("ascii")
            ax, ay = s["anchor"]
            t = f'translate({s["x"]},{H - s["y"]}) rotate({s["rot"]}) scale({s["sx"]},{s["sy"] * (-1 if s["flip_y"] else 1)})'
            extra = ' filter="url(#black)"' if s["tint"] == "black" else ""
            out.append(f'<g transform="{t}" opacity="{s["opacity"] / 255:.3f}"{extra}>'
                       f'<image x="{-ax * s["w"] + s["ox"]}" y="{-(1 - ay) * s["h"] + s["oy"]}" width="{s["pw"]}" height="{s["ph"]}" '
                       f'xlink:href="data:image/png;base64,{cache[s["path"]]}"/></g>')
        for i, (kind, geo, label, colour) in enumerate(self.marks):
            c = colour or MARK_COLOURS[0]
            if kind == "point":
                x, y = geo[0], H - geo[1]
                out.append(f'<circle cx="{x}" cy="{y}" r="7" fill="none" stroke="#000" stroke-width="5"/>'
                           f'<circle cx="{x}" cy="{y}" r="7" fill="none" stroke="{c}" stroke-width="3"/>'
                           f'<path d="M{x - 11},{y} L{x + 11},{y} M{x},{y - 11} L{x},{y + 11}" stroke="{c}" stroke-width="2"/>')
                tx, ty = x + 10, y - 10
            else:
                x, y, w, h = geo
                out.append(f'<rect x="{x}" y="{H - y - h}" width="{w}" height="{h}" fill="none" stroke="#000" '
                           f'stroke-width="5"/><rect x="{x}" y="{H - y - h}" width="{w}" height="{h}" fill="none" '
                           f'stroke="{c}" stroke-width="3" stroke-dasharray="12 6"/>')
                tx, ty = x + 4, H - y - h - 6
            if label:
                label = label.replace("&", "&amp;").replace("<", "&lt;")
                out.append(f'<text x="{tx}" y="{ty}" font-family="DejaVu Sans" font-size="15" font-weight="bold" '
                           f'fill="{c}" stroke="#000" stroke-width="3" paint-order="stroke">{label}</text>')
        out.append("</g>")
        out.append(f'<rect x="0" y="0" width="{W}" height="{H}" fill="none" stroke="#ffffff" stroke-width="2" '
                   f'stroke-dasharray="10 6"/>')
        out.append("</svg>")
        return "".join(out)


def screens():
    folder = os.path.join(HERE, "proofs")
    return sorted(n[:-3] for n in os.listdir(folder) if n.endswith(".py") and not n.startswith("_"))


def make(name, res, out_dir):
    module_spec = importlib.util.spec_from_file_location(f"proof_{name}", os.path.join(HERE, "proofs", name + ".py"))
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    proof = Proof(res)
    module.build(proof)
    os.makedirs(out_dir, exist_ok=True)
    svg_path = os.path.join(out_dir, name + ".svg")
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(proof.svg())
    png_path = os.path.join(out_dir, name + ".png")
    subprocess.run(["rsvg-convert", "-o", png_path, svg_path], check=True)
    os.remove(svg_path)
    return png_path, proof.missing


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--res", required=True, help="the built resource folder (PNG files)")
    ap.add_argument("--out", default="proofs", help="where the proof PNGs go")
    ap.add_argument("screen", nargs="*", help=f"screens to make (default all: {', '.join(screens())})")
    args = ap.parse_args()
    status = 0
    for name in args.screen or screens():
        png, missing = make(name, os.path.abspath(args.res), args.out)
        note = f" (missing: {', '.join(sorted(set(missing)))})" if missing else ""
        print(f"proof: {png}{note}")
        if missing:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
