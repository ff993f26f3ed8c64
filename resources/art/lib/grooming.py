"""Pictures shared by the grooming screens (beard cleaning, shaving, waxing, morning routine).

Everything here draws in SVG coordinates (origin top left, y down) with the shared look of
style.py. Picture functions return whole SVG documents; part functions return SVG groups.

Sizes that the screens' hit tests depend on (the code tests bounding boxes, so the picture
size IS the hit area):
  "Brush copy.png"   96 x 96   scratch-off stamp mask and the hidden targets (clear centre erases)
  "next.png"        140 x 60   hidden hit box of the shower (rotated -50: a 136 x 146 box),
                               scissors (x0.3: 41 x 44) and plucker (x0.2: 27 x 29)
  soap / foam spots  64 x 64   drawn within a ~22 px radius, so at scale 1.5 the foam stays off
                               his eyes and at scale 2 (waxing) the blobs join into one lather
  tray panel        768 x 264  centred at y 18: covers the tray strip down to y -114, which the
                               0.85 squeeze of the layer brings on screen
  wax strips        200 x 130  every rip frame the same size, so the strip stays put as it peels
"""
import math
import random

from lib import style
from lib.style import INK, OUTLINE, WHITE, circle, ellipse, rect, path, poly, line, group, f, svg

# Colours the grooming screens add to the shared palette.
FOAM_SHADE = "#d6efff"
FOAM_PINK = "#ffe0ef"
MUD = "#b8976a"      # dried clay: lighter than his brown hair so it reads on it
MUD_DARK = "#6e5234"
TILE = "#bdeaf2"
TILE_LINE = "#93d3e0"
WAX = "#ffc94d"
WAX_DARK = "#e8a92c"
METAL = "#d7dee6"
METAL_DARK = "#9aa6b2"


def darken(c, k=0.25):
    return style.darken(c, k)


def lighten(c, k=0.35):
    return style.lighten(c, k)


def rot(deg, cx, cy):
    return f"rotate({f(deg)} {f(cx)} {f(cy)})"


# ---------------------------------------------------------------------------------------------
# Hit boxes and masks


def brush_mask():
    """Opaque white square with a soft clear disc: multiplied into the snapshot, the disc erases
    and the white corners leave it untouched."""
    s = 96
    # The disc's alpha ramps from 0 (centre) to 1 (rim) through a mask.
    defs = (
        '<radialGradient id="a" cx="0.5" cy="0.5" r="0.5">'
        '<stop offset="0" stop-color="#000"/><stop offset="0.7" stop-color="#000"/>'
        '<stop offset="0.92" stop-color="#fff"/><stop offset="1" stop-color="#fff"/></radialGradient>'
        f'<mask id="m"><rect width="{s}" height="{s}" fill="#fff"/>'
        f'<circle cx="48" cy="48" r="46" fill="url(#a)"/></mask>'
    )
    return svg(s, s, f'<rect width="{s}" height="{s}" fill="#ffffff" mask="url(#m)"/>', defs)


def hitbox_arrow():
    """A plain 'next' arrow, 140 x 60; only its size matters (it is a hidden hit box)."""
    body = poly([(4, 16), (92, 16), (92, 4), (136, 30), (92, 56), (92, 44), (4, 44)], style.GREEN, sw=4)
    return svg(140, 60, body)


# ---------------------------------------------------------------------------------------------
# Foam


def _bubbles(cx, cy, spread, seed, n=7, rmin=8, rmax=15):
    rnd = random.Random(seed)
    out = []
    for i in range(n):
        a = rnd.uniform(0, 2 * math.pi)
        d = spread * math.sqrt(rnd.random())
        out.append((cx + d * math.cos(a), cy + d * math.sin(a), rnd.uniform(rmin, rmax)))
    out.sort(key=lambda c: -c[2])
    return out


def soap_suds(seed=3):
    """'BeardView_soap.png': a cluster of soap bubbles with shine, 64 x 64."""
    cs = [(32 + (x - 32) * 0.8, 32 + (y - 32) * 0.8, r * 0.85)
          for x, y, r in [(32, 34, 14), (20, 28, 10), (44, 26, 11), (24, 44, 9), (42, 44, 10), (32, 18, 8)]]
    body = style.blob_outline(cs, WHITE, stroke="#7fb8d8", sw=2.5)
    for x, y, r in cs:
        body += circle(x + r * 0.15, y + r * 0.2, r * 0.75, FOAM_SHADE, stroke=None, extra='opacity="0.7"')
        body += circle(x - r * 0.1, y - r * 0.1, r * 0.7, WHITE, stroke=None)
        body += circle(x - r * 0.38, y - r * 0.38, r * 0.22, "#bfe6ff", stroke=None)
    body += circle(47, 15, 3.5, WHITE, stroke="#7fb8d8", sw=1.5) + circle(16, 16, 2.5, WHITE, stroke="#7fb8d8", sw=1.5)
    return svg(64, 64, body)


def shaving_foam():
    """'BeardView_foam.png': a dense white cream puff with a swirl, 64 x 64."""
    cs = [(32 + (x - 32) * 0.8, 32 + (y - 32) * 0.8, r * 0.85)
          for x, y, r in [(32, 36, 16), (18, 34, 11), (46, 34, 11), (26, 22, 11), (40, 22, 10), (32, 48, 11)]]
    body = style.blob_outline(cs, "#fbfdff", stroke="#9fb3c8", sw=2.5)
    body += path("M24,37 Q32,43 40,35 Q34,29 29,34", "none", stroke="#c6d6e6", sw=3)
    body += circle(27, 24, 3.5, WHITE, stroke=None) + circle(39, 42, 2.5, "#e6f0fa", stroke=None)
    return svg(64, 64, body)


# ---------------------------------------------------------------------------------------------
# Tray and shadows


def tool_shadow():
    """'BearView_shadow.png': the soft shadow a tool leaves on the tray, 120 x 34."""
    return svg(120, 34, ellipse(60, 17, 56, 14, "#5a3418", stroke=None, extra='opacity="0.35"'))


def tray_panel():
    """'BeardView_panel.png': the wooden tool shelf along the bottom, 768 x 264 (centre y 18)."""
    w, h = 768, 264
    top = 34  # front lip of the shelf, as SVG y
    wood = style.WOOD
    body = rect(-10, top - 24, w + 20, 46, lighten(wood, 0.25), rx=22)
    body += rect(-10, top, w + 20, h, wood, rx=18)
    for i, x in enumerate(range(40, w, 128)):
        body += path(f"M{x},{top + 60} q40,-14 80,0", "none", stroke=darken(wood, 0.2), sw=4)
        body += path(f"M{x + 60},{top + 140} q40,14 80,0", "none", stroke=darken(wood, 0.2), sw=4)
    body += rect(-10, top + 8, w + 20, 10, WHITE, rx=5, stroke=None, extra='opacity="0.3"')
    return svg(w, h, body)


# ---------------------------------------------------------------------------------------------
# Shower (beard cleaning tool 3 and waxing tool 2)


def shower(in_use, w=170, h=200):
    """A hand shower: head top left, spray plate facing down-left, handle to the bottom right.
    In use, water streams fall from the plate through the picture's centre, where the
    shower's hit box sits."""
    hx, hy = 70, 52  # head centre
    body = ""
    if in_use:
        rnd = random.Random(7)
        for i in range(9):
            sx = hx - 30 + i * 7
            ex = sx - 26 + rnd.uniform(-6, 6)
            body += line(sx, hy + 22, ex, h - 28 - rnd.uniform(0, 30), stroke="#59c3ff", sw=5, extra='opacity="0.85"')
        for i in range(6):
            body += ellipse(30 + rnd.uniform(0, 80), 150 + rnd.uniform(0, 35), 4, 6, "#8fdcff", stroke="#2b8fd6", sw=2)
    # handle
    body += path(f"M{hx + 18},{hy + 14} Q{w - 60},{h - 90} {w - 40},{h - 14}", "none", stroke=INK, sw=34)
    body += path(f"M{hx + 18},{hy + 14} Q{w - 60},{h - 90} {w - 40},{h - 14}", "none", stroke=METAL, sw=24)
    body += path(f"M{hx + 20},{hy + 8} Q{w - 66},{h - 96} {w - 48},{h - 22}", "none", stroke=WHITE, sw=6,
                 extra='opacity="0.6"')
    body += rect(w - 58, h - 34, 36, 26, style.TEAL, rx=8, sw=4)
    # head
    body += group(ellipse(0, 0, 50, 30, METAL) + ellipse(0, 12, 44, 14, style.SKY, sw=4)
                  + "".join(circle(dx, 12 + dy, 2.6, "#2b8fd6", stroke=None)
                            for dx in (-24, -12, 0, 12, 24) for dy in (-4, 4))
                  + ellipse(-14, -12, 18, 7, WHITE, stroke=None, extra='opacity="0.7"'),
                  f"translate({hx},{hy}) rotate(-18)")
    return svg(w, h, body)


# ---------------------------------------------------------------------------------------------
# Beard cleaning tools


def scrub_brush():
    """'BeardView_Tool1.png', 110 x 200: upright brush; the bristles sit 10 left of and 80 above
    the picture's centre, where the stamps of the brush stroke land."""
    w, h = 110, 200
    bx, by = w / 2 - 10, h / 2 - 80  # bristle centre (45, 20)
    body = rect(40, 78, 30, 116, style.WOOD, rx=15)
    body += rect(47, 88, 7, 90, WHITE, rx=3, stroke=None, extra='opacity="0.35"')
    body += circle(55, 178, 6, darken(style.WOOD, 0.3), stroke=None)
    body += rect(bx - 40, by + 14, 90, 52, style.BLUE, rx=20)
    body += rect(bx - 30, by + 20, 40, 10, WHITE, rx=5, stroke=None, extra='opacity="0.45"')
    tufts = ""
    for i in range(8):
        x = bx - 33 + i * 9.5
        tufts += line(x, by + 16, x - 3, by - 12, stroke=INK, sw=8)
    for i in range(8):
        x = bx - 33 + i * 9.5
        tufts += line(x, by + 16, x - 3, by - 12, stroke=style.YELLOW, sw=4)
    return svg(w, h, tufts + body)


def soap_bar():
    """'BeardView_Tool2.png', 140 x 100: a pink soap bar with a few bubbles on top."""
    body = rect(10, 38, 120, 56, darken(style.PINK, 0.2), rx=24)
    body += rect(14, 34, 112, 46, style.PINK, rx=22)
    body += rect(30, 42, 56, 10, WHITE, rx=5, stroke=None, extra='opacity="0.5"')
    body += style.heart(92, 58, 9, fill=lighten(style.PINK, 0.4), sw=3)
    body += style.blob_outline([(38, 30, 12), (56, 24, 14), (76, 30, 10), (96, 32, 8)], WHITE, stroke="#7fb8d8", sw=2.5)
    body += circle(110, 14, 6, WHITE, stroke="#7fb8d8", sw=2) + circle(24, 12, 4, WHITE, stroke="#7fb8d8", sw=2)
    return svg(140, 100, body)


LEAF_SHAPES = [
    # (colour, kind, angle)
    (style.GREEN, "oval", -30),
    ("#ffb02e", "maple", 20),
    ("#9bd94a", "oak", 60),
    ("#ff7a45", "oval", -75),
]


def leaf(n):
    """'BeardView_DirtLeaf%d.png', 90 x 80: four different leaves caught in the hair."""
    colour, kind, ang = LEAF_SHAPES[n - 1]
    if kind == "oval":
        shape = path("M-38,0 Q-10,-30 38,0 Q-10,30 -38,0Z", colour)
    elif kind == "maple":
        pts = []
        for i in range(10):
            a = math.radians(-90 + i * 36)
            r = 34 if i % 2 == 0 else 15
            pts.append((r * math.cos(a), r * math.sin(a) + 2))
        shape = poly(pts, colour)
    else:
        shape = path("M-36,0 q6,-16 14,-10 q4,-14 14,-6 q6,-14 14,-2 q10,-6 14,10 q-4,10 -14,12 "
                     "q-6,12 -14,4 q-8,10 -14,0 q-12,6 -14,-8Z", colour)
    veins = line(-30, 0, 34, 0, stroke=darken(colour, 0.35), sw=3)
    veins += line(-6, 0, 6, -12, stroke=darken(colour, 0.35), sw=2.5) + line(8, 0, 18, 10, stroke=darken(colour, 0.35), sw=2.5)
    stem = line(-38, 0, -48, 6, stroke=INK, sw=5)
    return svg(90, 80, group(stem + shape + veins, f"translate(45,40) rotate({ang}) scale(0.95)"))


def _smudge(w, h, seed, colour=MUD, n=9, alpha=0.9, specks=6):
    rnd = random.Random(seed)
    cs = []
    for _ in range(n):
        r = rnd.uniform(min(w, h) * 0.16, min(w, h) * 0.3)
        cs.append((rnd.uniform(r + 6, w - r - 6), rnd.uniform(r + 6, h - r - 6), r))
    body = style.blob_outline(cs, colour, stroke=darken(colour, 0.35), sw=4)
    for x, y, r in cs[:3]:
        body += circle(x - r * 0.3, y - r * 0.3, r * 0.25, lighten(colour, 0.2), stroke=None)
    for _ in range(specks):
        body += circle(rnd.uniform(8, w - 8), rnd.uniform(8, h - 8), rnd.uniform(4, 8), colour,
                       stroke=darken(colour, 0.35), sw=2.5)
    return f'<g opacity="{alpha}">{body}</g>'


def dirt(n):
    """'BeardView_Dirt%d.png': mud on the beard (1), on the nose (2) and in the hair (3).
    Dirt 1 and 3 cover the brush targets around them."""
    if n == 1:
        return svg(290, 160, _smudge(290, 160, 11, n=11))
    if n == 2:
        return svg(110, 64, _smudge(110, 64, 5, colour="#9b6a40", n=5, alpha=0.85, specks=3))
    return svg(320, 200, _smudge(320, 200, 23, n=12, specks=8))


# ---------------------------------------------------------------------------------------------
# Beard shaving tools


def cream_can(in_hand):
    """Shaving-cream can. Tray: 90 x 150 upright. In hand: 120 x 170, tilted, with the nozzle at
    the left edge 145 above the bottom, where the cream particles come out."""
    can = (rect(-28, -40, 56, 110, style.BLUE, rx=12)
           + rect(-28, -8, 56, 30, WHITE, rx=0, sw=4)
           + path("M-18,2 q9,-10 18,0 q9,10 18,0", "none", stroke=style.TEAL, sw=5)
           + rect(-20, -34, 10, 96, WHITE, rx=5, stroke=None, extra='opacity="0.35"')
           + rect(-18, -58, 36, 20, METAL, rx=6)
           + rect(-30, -72, 34, 16, style.RED, rx=6)
           + circle(-30, -64, 5, WHITE, sw=3))
    if not in_hand:
        return svg(90, 150, group(can, "translate(48,78)"))
    # Rotating by 22 degrees about (60, 95) puts the nozzle near (0, 25) in SVG terms.
    puff = style.blob_outline([(12, 26, 9), (9, 36, 6), (20, 34, 6)], WHITE, stroke="#9fb3c8", sw=2)
    return svg(120, 170, group(can, "translate(62,100) rotate(22)") + puff)


def scissors(open_, w=140, h=140):
    """Scissors, blades up, pivot at the picture's centre where their hit box sits."""
    cx, cy = w / 2, h / 2
    a = 16 if open_ else 3

    def half(sign, colour):
        blade = path("M0,0 L-12,-8 Q-9,-44 0,-60 Q9,-44 12,-8Z", METAL)
        blade += line(0, -6, 0, -52, stroke=WHITE, sw=3, extra='opacity="0.7"')
        arm = line(0, 0, 0, 24, stroke=INK, sw=14) + line(0, 0, 0, 24, stroke=colour, sw=7)
        ring = circle(0, 37, 13, "none", stroke=INK, sw=12) + circle(0, 37, 13, "none", stroke=colour, sw=6)
        return group(arm + ring, f"rotate({-sign * a * 1.4})") + group(blade, f"rotate({sign * a})")

    body = half(1, style.ORANGE) + half(-1, style.RED) + circle(0, 0, 6, style.YELLOW, sw=3)
    k = min(w, h) / 140
    return svg(w, h, group(body, f"translate({cx},{cy + 6 * k}) scale({f(k)})"))


def electric_shaver(in_hand):
    """Electric shaver. In hand: 110 x 220 with the cutting head 10 left of and 80 above the
    centre, where the shaver's stamps land. Tray: 90 x 160."""
    if in_hand:
        w, h, hx, hy, sc = 110, 220, 45, 30, 1.0
    else:
        w, h, hx, hy, sc = 90, 160, 45, 22, 0.72
    body = path("M-30,24 Q-36,120 -18,170 Q0,182 18,170 Q36,120 30,24Z", style.PURPLE)
    body += rect(-8, 70, 16, 40, style.YELLOW, rx=8, sw=4)
    body += path("M-22,40 Q-26,110 -12,150", "none", stroke=WHITE, sw=5, extra='opacity="0.4"')
    body += rect(-38, -6, 76, 34, METAL, rx=14)
    for dx in (-22, 0, 22):
        body += circle(dx, 4, 10, METAL_DARK, sw=3) + circle(dx, 4, 4, WHITE, stroke=None)
    return svg(w, h, group(body, f"translate({hx},{hy}) scale({sc})"))


def tweezers(closed, in_hand=True):
    """Plucker. In hand: 60 x 180, tips up, meeting 70 above the centre where its hit box sits
    (tips apart when open). Tray: lying, 150 x 60."""
    a = 1 if closed else 7

    def arm(sign):
        return group(path("M-3,0 L-7,120 L7,120 L5,0 Q1,-6 -3,0Z", style.PINK, sw=4)
                     + line(-2, 14, -3, 100, stroke=WHITE, sw=2, extra='opacity="0.6"'), f"rotate({sign * a} 0 120)")

    body = arm(-1) + arm(1)
    body += rect(-10, 104, 20, 26, style.PINK, rx=8, sw=4) + rect(-6, 108, 5, 16, WHITE, rx=2, stroke=None)
    if in_hand:
        return svg(60, 180, group(body, "translate(30,20)"))
    return svg(150, 60, group(body, "translate(8,30) rotate(-90)"))


def beard_tuft(colour):
    """'BeardBiew_Part.png', 64 x 90: one long, shaggy lock of beard."""
    d = "M14,8 Q32,-2 50,8 Q58,36 50,58 Q46,72 38,86 Q34,74 32,66 Q26,78 18,84 Q20,66 14,56 Q6,34 14,8Z"
    body = path(d, colour)
    for x1, y1, x2, y2 in [(24, 16, 22, 60), (34, 14, 34, 70), (44, 18, 44, 56)]:
        body += path(f"M{x1},{y1} Q{(x1 + x2) / 2 + 4},{(y1 + y2) / 2} {x2},{y2}", "none",
                     stroke=darken(colour, 0.3), sw=3)
    body += path("M20,14 Q28,10 34,12", "none", stroke=lighten(colour, 0.3), sw=4)
    return svg(64, 90, body)


EYEBROW_HAIRS = [
    # (curl, lean, length) per stray hair: each one different
    (10, -20, 30), (-8, -5, 34), (14, 15, 28), (-12, 25, 32), (8, -10, 36), (-14, 0, 30), (12, 20, 34),
]


def eyebrow_hair(n, colour):
    """'BeardBiew_Eyebrow%d.png', 40 x 48: one stray eyebrow hair sticking up from the brow."""
    curl, lean, length = EYEBROW_HAIRS[n - 1]
    x0, y0 = 20, 42
    x1 = x0 + math.sin(math.radians(lean)) * length
    y1 = y0 - math.cos(math.radians(lean)) * length
    mx, my = (x0 + x1) / 2 + curl, (y0 + y1) / 2
    d = f"M{f(x0)},{f(y0)} Q{f(mx)},{f(my)} {f(x1)},{f(y1)}"
    body = path(d, "none", stroke=INK, sw=7) + path(d, "none", stroke=colour, sw=3.5)
    body += circle(x0, y0, 3.5, colour, sw=2)
    return svg(40, 48, body)


# ---------------------------------------------------------------------------------------------
# Body waxing tools and strips


def foam_bottle(in_hand):
    """Foam pump bottle. Tray 100 x 170; in hand 120 x 170, tilted, foam puffing from the pump."""
    b = (rect(-32, -20, 64, 96, style.TEAL, rx=18)
         + rect(-24, 4, 48, 34, WHITE, rx=8, sw=4)
         + style.star(0, 21, 11, fill=style.YELLOW, sw=3)
         + rect(-26, -14, 10, 80, WHITE, rx=5, stroke=None, extra='opacity="0.35"')
         + rect(-12, -36, 24, 18, lighten(style.TEAL, 0.4), rx=4, sw=4)
         + rect(-6, -60, 12, 26, METAL, rx=3, sw=4)
         + rect(-8, -66, 34, 12, lighten(style.TEAL, 0.4), rx=5, sw=4))
    if not in_hand:
        return svg(100, 170, group(b, "translate(50,96)"))
    foam = style.blob_outline([(100, 18, 12), (112, 30, 8), (92, 30, 8), (108, 8, 6)], WHITE, stroke="#7fb8d8", sw=2.5)
    return svg(124, 170, group(b, "translate(56,100) rotate(-14)") + foam)


def cream_jar():
    """'Wax_Tool3.png', 130 x 110: a jar of yellow wax cream, open, cream heaped on top."""
    body = rect(10, 40, 110, 66, style.ORANGE, rx=20)
    body += rect(18, 56, 94, 30, WHITE, rx=10, sw=4) + style.heart(65, 71, 9, fill=style.RED, sw=3)
    body += rect(18, 46, 12, 52, WHITE, rx=6, stroke=None, extra='opacity="0.3"')
    body += ellipse(65, 40, 56, 14, darken(style.ORANGE, 0.2))
    body += path("M20,40 Q30,14 50,24 Q62,4 80,22 Q100,14 110,40Z", WAX, sw=4)
    body += path("M40,30 Q52,22 60,28", "none", stroke=WHITE, sw=4, extra='opacity="0.7"')
    return svg(130, 110, body)


def spatula(on_tray):
    """Wax spatula. On the tray ('Wax_Tool4.png', 60 x 200, centred on the jar's right side) only
    the part above the jar's rim shows; in the hand ('Wax_UseTool3.png', 80 x 200) its wax-laden
    blade sits 10 left of and 40 above the centre, where the cream strokes land."""
    if on_tray:
        blade = path("M18,4 Q30,-4 42,4 L40,40 L20,40Z", style.SKY, sw=4)
        stick = rect(24, 36, 12, 30, style.WOOD, rx=5, sw=4)
        return svg(60, 200, stick + blade + path("M22,8 Q30,2 38,8 L37,18 Q30,12 23,18Z", WAX, stroke=None))
    cx, cy = 30, 60
    body = rect(cx - 7, cy + 20, 14, 110, style.WOOD, rx=6)
    body += path(f"M{cx - 24},{cy - 26} Q{cx},{cy - 44} {cx + 24},{cy - 26} L{cx + 16},{cy + 24} L{cx - 16},{cy + 24}Z", style.SKY)
    body += path(f"M{cx - 22},{cy - 22} Q{cx},{cy - 36} {cx + 22},{cy - 22} L{cx + 19},{cy - 2} "
                 f"Q{cx + 8},{cy + 8} {cx},{cy - 2} Q{cx - 10},{cy + 8} {cx - 19},{cy - 2}Z", WAX, sw=3)
    body += ellipse(cx - 6, cy - 24, 7, 3, WHITE, stroke=None, extra='opacity="0.8"')
    return svg(80, 200, body)


STRIP_COLOURS = [style.PINK, style.BLUE, style.GREEN, style.PURPLE, style.ORANGE, style.TEAL, style.RED, style.YELLOW]
STRIP_MOTIFS = ["hearts", "stars", "dots", "stripes", "hearts", "stars", "dots", "stripes"]
STRIP_SIZE = (170, 90)
# Strips follow the body: the left column leans one way, the right the other.
STRIP_TILT = [-8, 7, -5, 5, -3, 3, 4, -4]


def _motif(kind, w, h, colour):
    c = lighten(colour, 0.55)
    out = ""
    if kind == "hearts":
        for i, x in enumerate(range(-w // 2 + 26, w // 2 - 10, 36)):
            out += style.heart(x, -4 + (i % 2) * 10, 8, fill=c, sw=2.5)
    elif kind == "stars":
        for i, x in enumerate(range(-w // 2 + 26, w // 2 - 10, 36)):
            out += style.star(x, -2 + (i % 2) * 8, 10, fill=c, sw=2.5)
    elif kind == "dots":
        for i, x in enumerate(range(-w // 2 + 20, w // 2 - 10, 26)):
            out += circle(x, -8 + (i % 2) * 16, 6, c, stroke=None)
    else:
        for x in range(-w // 2 + 22, w // 2 - 10, 28):
            out += line(x, -h / 2 + 16, x + 14, h / 2 - 16, stroke=c, sw=7)
    return out


def wax_strip(n, frame, hair):
    """'Wax_hair_remover_part_%d_%d.png', 200 x 130 for every frame: strip n (1 to 8) pressed on
    (frame 1); its free end folded back, showing the hair caught in the wax (2); nearly off,
    lifting away hairy side out (3)."""
    w, h = STRIP_SIZE
    colour = STRIP_COLOURS[n - 1]
    motif = _motif(STRIP_MOTIFS[n - 1], w, h, colour)

    def top(x0, x1):
        return (rect(x0, -h / 2, x1 - x0, h, colour, rx=16)
                + rect(x0 + 8, -h / 2 + 8, x1 - x0 - 16, 12, WHITE, rx=6, stroke=None, extra='opacity="0.35"'))

    def underside(x0, x1):
        out = rect(x0, -h / 2, x1 - x0, h, WAX, rx=16)
        for i in range(int((x1 - x0 - 16) // 13)):
            x = x0 + 12 + i * 13
            yy = -h / 2 + 14 + (i % 3) * 22
            out += path(f"M{f(x)},{f(yy)} q6,8 0,16 q-6,8 2,14", "none", stroke=hair, sw=3.5)
        return out + line(x0 + 12, -h / 2 + 10, x1 - 12, -h / 2 + 10, stroke=WHITE, sw=4, extra='opacity="0.5"')

    if frame == 1:
        body = top(-w / 2, w / 2) + motif + rect(w / 2 - 30, -h / 2 + 6, 26, h - 12, darken(colour, 0.2), rx=8, sw=4)
    elif frame == 2:
        clip = f'<clipPath id="s{n}"><rect x="{f(-w / 2)}" y="{f(-h / 2 - 2)}" width="{f(w * 0.55)}" height="{f(h + 4)}"/></clipPath>'
        fold = -w / 2 + w * 0.55
        body = f'<defs>{clip}</defs><g clip-path="url(#s{n})">{top(-w / 2, w / 2)}{motif}</g>'
        # the free end, lifted up and back about the fold: its hairy underside faces us
        flap = underside(0, w * 0.45) + rect(w * 0.45 - 30, -h / 2 + 6, 26, h - 12, darken(colour, 0.2), rx=8, sw=4)
        body += group(flap, f"translate({f(fold - 6)},{f(h / 2)}) rotate(-38) scale(0.8,0.9) translate(0,{f(-h / 2)})")
    else:
        off = underside(0, w) + rect(0, -h / 2 - 8, w, 16, colour, rx=8, sw=4)
        off += rect(w - 30, -h / 2 + 6, 26, h - 12, colour, rx=8, sw=4)
        body = group(off, f"translate({f(-w / 2 + 10)},{f(h / 2 - 2)}) rotate(-20) scale(0.8,0.66) translate(0,{f(-h / 2)})")
        body += "".join(line(w / 2 - 14, -44 + i * 20, w / 2 + 4, -52 + i * 20, stroke=WHITE, sw=5) for i in range(3))
    tilt = STRIP_TILT[n - 1]
    return svg(200, 130, group(body, f"translate(100,65) rotate({tilt})"))


def razor(in_hand):
    """Safety razor, head up. In hand ('Wax_UseTool5.png', 100 x 200) the blade head sits 10 left
    of and 40 above the centre, where the razor strokes land. Tray ('Wax_Tool6.png') 90 x 180."""
    w, h = (100, 200) if in_hand else (90, 180)
    hx, hy = (w / 2 - 10 if in_hand else w / 2), h / 2 - 40
    body = rect(hx - 8, hy + 10, 16, min(120, h - hy - 14), style.BLUE, rx=8)  # handle ends inside the box
    for i in range(5):
        body += line(hx - 5, hy + 40 + i * 14, hx + 5, hy + 40 + i * 14, stroke=darken(style.BLUE, 0.3), sw=3)
    # the head is 72 wide so that it stays inside the picture with the blade 10 left of the middle
    body += rect(hx - 36, hy - 16, 72, 28, METAL, rx=8)
    body += rect(hx - 30, hy - 8, 60, 8, WHITE, rx=3, sw=3)
    body += rect(hx - 34, hy - 26, 68, 12, style.RED, rx=6, sw=4)
    return svg(w, h, body)


def powder_tin():
    """'Wax_Tool7.png', 130 x 100: a round tin of baby powder with a flower on its lid."""
    body = rect(8, 34, 114, 62, style.SKY, rx=18)
    body += ellipse(65, 34, 58, 16, lighten(style.SKY, 0.5))
    body += "".join(circle(65 + 12 * math.cos(math.radians(a)), 70 + 12 * math.sin(math.radians(a)), 8, WHITE, sw=3)
                    for a in range(0, 360, 72))
    body += circle(65, 70, 7, style.YELLOW, sw=3)
    body += rect(16, 44, 10, 44, WHITE, rx=5, stroke=None, extra='opacity="0.35"')
    return svg(130, 100, body)


def powder_puff(in_hand):
    """Powder puff. On the tray ('Wax_Tool8.png', 100 x 200) it rests on the tin's lid, in the
    upper part of the picture; in the hand ('Wax_UseTool6.png', 120 x 110) with a powder cloud."""
    puff = (ellipse(0, 0, 40, 24, "#fff4f8")
            + ellipse(0, -6, 30, 12, WHITE, stroke=None)
            + path("M-12,-22 Q0,-36 12,-22", "none", stroke=style.PINK, sw=6)
            + circle(0, -30, 6, style.PINK, sw=3))
    if not in_hand:
        return svg(100, 200, group(puff, "translate(50,40) rotate(-8)"))
    cloud = "".join(circle(x, y, r, WHITE, stroke=None, extra='opacity="0.7"')
                    for x, y, r in [(30, 92, 12), (54, 98, 10), (82, 94, 13), (98, 86, 8), (16, 84, 7)])
    return svg(120, 110, cloud + group(puff, "translate(60,52) rotate(6)"))


def page_arrow(forward):
    """'Panel_next.png' / 'Panel_Prev.png', 90 x 90: round tray-page buttons (centred on the
    tray's bottom edge, so the arrow sits in the upper half)."""
    tri = [(36, 27), (64, 45), (36, 63)] if forward else [(54, 27), (26, 45), (54, 63)]
    icon = poly(tri, WHITE, sw=4)
    return style.round_button(90, style.GREEN, icon)


def strip_stack():
    """'Wax_Tool5.png', 140 x 110: a little stack of colourful wax strips."""
    body = ""
    for i, c in enumerate([style.TEAL, style.YELLOW, style.PURPLE, style.BLUE, style.PINK]):
        body += group(rect(-56, -16, 112, 32, c, rx=10, sw=4), f"translate(70,{86 - i * 15}) rotate({(-1) ** i * 4})")
    body += style.heart(70, 26, 8, fill=lighten(style.PINK, 0.5), sw=2.5)
    return svg(140, 110, body)


def strip_in_hand():
    """'Wax_UseTool4.png', 180 x 100: one strip held by its tab, ready to be pressed on."""
    w, h = STRIP_SIZE
    c = style.PINK
    body = rect(-w / 2, -h / 2, w, h, c, rx=16) + _motif("hearts", w, h, c)
    body += rect(w / 2 - 30, -h / 2 + 6, 26, h - 12, darken(c, 0.2), rx=8, sw=4)
    return svg(180, 100, group(body, "translate(90,50) scale(0.98)"))


# ---------------------------------------------------------------------------------------------
# Placing pieces drawn in full-screen coordinates


def crop(px, py, w, h, body, defs=""):
    """A w x h picture whose centre is the GAME point (px, py), showing `body` drawn in
    full-screen SVG coordinates: a sprite made from it and placed at (px, py) lines up with
    full-screen pictures drawn at the centre."""
    x0 = px - w / 2
    y0 = (style.H - py) - h / 2
    return svg(w, h, f'<g transform="translate({f(-x0)},{f(-y0)})">{body}</g>', defs)


def sy(y):
    """GAME y -> SVG y on a full-screen picture."""
    return style.H - y
