"""Body waxing screen: spa backdrop and foreground, the body (hairy, finished, and the skin
under each strip), the cream patches, the eight strips with their rip frames, the eight tray
tools, the six in-hand tools and the tray's page buttons."""
import math
import random

from lib import character as C
from lib import grooming as g
from lib import style
from lib import style as S

P = C.PLACES["wax"]
STRIPS = [(243.23, 842.05), (527.76, 851.44), (273.18, 662.34), (502.8, 665.86), (281.17, 536.67),
          (504.8, 534.32), (294.15, 414.51), (488.83, 414.51)]
# The cream of step 3 covers the whole body, one piece per strip: the cell of the body nearest
# to that strip, so ripping strip n takes the cream off its own part of the body.
CELL_BOX = [(100, 120), (720, 120), (720, 716), (100, 716)]  # SVG coordinates, down to the towel


def _clip_half(poly, a, b):
    """Part of convex polygon `poly` nearer to a than to b (SVG points)."""
    mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    nx, ny = a[0] - b[0], a[1] - b[1]

    def side(p):
        return (p[0] - mx) * nx + (p[1] - my) * ny

    out = []
    for i, p in enumerate(poly):
        q = poly[(i + 1) % len(poly)]
        sp, sq = side(p), side(q)
        if sp >= 0:
            out.append(p)
        if (sp >= 0) != (sq >= 0):
            t = sp / (sp - sq)
            out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
    return out


def cell(n):
    a = (STRIPS[n - 1][0], g.sy(STRIPS[n - 1][1]))
    poly = CELL_BOX
    for k, (x, y) in enumerate(STRIPS):
        if k != n - 1:
            poly = _clip_half(poly, a, (x, g.sy(y)))
    return poly


def body_clip(cid, arms=True):
    """The torso (and arms) as a clip path in full-screen SVG coordinates."""
    t = P.transform()  # a clip path holds shapes only, so each carries the placement itself
    shapes = f'<path d="{C._TORSO}" transform="{t}"/>'
    if arms:
        shapes += "".join(f'<path d="{C._arm_shapes(s)}" transform="{t}"/>' for s in (-1, 1))
    return f'<clipPath id="{cid}">{shapes}</clipPath>'


def towel():
    """A striped towel wrapped round his waist."""
    sw = P.sw()
    d = "M-235,800 Q0,830 235,800 L250,1100 L-250,1100Z"
    out = S.path(d, S.WHITE, sw=sw)
    for y in (860, 930, 1000):
        out += S.path(f"M-244,{y} Q0,{y + 30} 244,{y}", "none", stroke=S.TEAL, sw=18)
    out += S.path("M120,812 L170,1000 L210,990 L160,808Z", S.lighten(S.TEAL, 0.5), sw=sw * 0.7)
    return f'<g transform="{P.transform()}">{out}</g>'


def bare_body():
    return C.body(P, clothes="none") + C.face(P, "smile") + C.hair(P, 1) + towel()


def hairs():
    """Curly hair all over chest, belly and upper arms (SVG points of full-screen pictures)."""
    rnd = random.Random(42)
    out = ""
    for row, fy in enumerate(range(335, 800, 38)):
        for fx in range(-196 + (row % 2) * 19, 201, 38):
            x, y = fx + rnd.uniform(-8, 8), fy + rnd.uniform(-8, 8)
            if abs(x) > 200 or (abs(x) < 30 and abs(y - 760) < 30):
                continue
            gx, gy = P.svg_at(x, y)
            out += C.stray_hair(gx, gy, rnd.uniform(0.7, 0.95), rnd.uniform(-50, 50), S.HAIR_BROWN)
    for s in (-1, 1):
        for k in range(6):
            fx, fy = s * (195 + k * 8), 360 + k * 55
            gx, gy = P.svg_at(fx + s * 18, fy)
            out += C.stray_hair(gx, gy, 0.95, s * 20 + rnd.uniform(-15, 15), S.HAIR_BROWN)
    return out


def hairy_body():
    return bare_body() + f'<g clip-path="url(#bc)">{hairs()}</g>'


def patch(n):
    """Footprint of strip n, a little smaller than the strip so the strip covers it."""
    x, y = STRIPS[n - 1]
    w, h = g.STRIP_SIZE
    return (f'<rect x="{S.f(-w / 2 + 6)}" y="{S.f(-h / 2 + 6)}" width="{w - 12}" height="{h - 12}" rx="14" '
            f'transform="translate({S.f(x)},{S.f(g.sy(y))}) rotate({g.STRIP_TILT[n - 1]})"/>')


def body_shape(n):
    """'Wax_Body_Shape%d.png': the smooth skin strip n leaves behind, a little rosy."""
    x, y = STRIPS[n - 1]
    defs = body_clip("bc") + f'<clipPath id="pc">{patch(n)}</clipPath>'
    rosy = S.rect(0, 0, 768, 1024, "#ff8fa3", stroke=None, extra='opacity="0.22"')
    shine = S.sparkle(x + 60, g.sy(y) - 30, 14, S.WHITE, stroke=S.INK, sw=2)
    body = f'<g clip-path="url(#pc)"><g clip-path="url(#bc)">{bare_body()}{rosy}</g></g>' + shine
    return S.screen(body, defs)


def wax_mask(n):
    """'Wax_Mask%d.png': shiny yellow wax cream over this strip's part of the body."""
    pts = " ".join(f"{S.f(x)},{S.f(y)}" for x, y in cell(n))
    defs = body_clip("bc", arms=False) + f'<clipPath id="cc"><polygon points="{pts}"/></clipPath>'
    rnd = random.Random(n)
    cream = S.rect(0, 0, 768, 1024, g.WAX, stroke=None, extra='opacity="0.74"')
    x, y = STRIPS[n - 1]
    for k in range(7):
        cx = x + rnd.uniform(-110, 110)
        cy = g.sy(y) + rnd.uniform(-90, 90)
        cream += S.path(f"M{S.f(cx - 40)},{S.f(cy)} q40,-26 80,0", "none", stroke="#fff3c4", sw=9,
                        extra='opacity="0.8"')
        cream += S.path(f"M{S.f(cx - 30)},{S.f(cy + 16)} q30,16 60,0", "none", stroke=g.WAX_DARK, sw=6,
                        extra='opacity="0.6"')
    return S.screen(f'<g clip-path="url(#cc)"><g clip-path="url(#bc)">{cream}</g></g>', defs)


def spa_room():
    """'Wax_BG2.png': a calm, bright spa room."""
    b = S.rect(0, 0, 768, 1024, "#ffe3ef", stroke=None)
    for x in range(0, 768, 96):
        b += S.rect(x, 0, 48, 1024, "#ffd6e7", stroke=None)
    b += S.rect(0, 760, 768, 264, "#c8f0e6", stroke=None) + S.line(0, 760, 768, 760, sw=6)
    # window with a sunny sky, top right
    b += S.rect(560, 60, 170, 200, S.SKY, rx=85) + S.circle(690, 120, 24, S.YELLOW)
    b += S.cloud(610, 190, 80) + S.line(645, 62, 645, 258, sw=6)
    # candles and stones, left
    for i, c in enumerate([S.ORANGE, S.PINK, S.YELLOW]):
        x = 34 + i * 38
        b += S.rect(x, 560 - i * 16, 30, 60 + i * 16, S.WHITE, rx=6)
        b += S.path(f"M{x + 15},{540 - i * 16} q-8,12 0,20 q8,-8 0,-20Z", c, sw=3)
    b += S.rect(20, 620, 140, 16, S.WOOD, rx=6)
    for i, (r, c) in enumerate([(40, S.GREY), (30, "#9aa4ae"), (22, "#c9d0d6")]):
        b += S.ellipse(90, 730 - i * 48, r * 1.5, r * 0.8, c)
    # above: the striped wall up to a white cornice; below: more of the mint floor, in boards
    up = S.rect(0, -100, 768, 100, "#ffe3ef", stroke=None)
    for x in range(0, 768, 96):
        up += S.rect(x, -100, 48, 100, "#ffd6e7", stroke=None)
    up += S.rect(-10, -100, 788, 40, S.WHITE, sw=5) + S.rect(-10, -64, 788, 10, "#ffd6e7", sw=4)
    down = S.rect(0, 1024, 768, 100, "#c8f0e6", stroke=None)
    for y in (1052, 1094):
        down += S.line(0, y, 768, y, stroke="#aee3d6", sw=4)
    for k, x in enumerate(range(40, 768, 160)):
        down += S.line(x + (k % 2) * 70, 1052, x + (k % 2) * 70, 1094, stroke="#aee3d6", sw=4)
    return S.backdrop(b, "", S.SQUEEZE, up + down)


def spa_front():
    """'Wax_BG.png': hanging leaves at the top corners; clear over his body."""
    b = ""
    for side in (0, 1):
        x0 = 0 if side == 0 else 768
        sgn = 1 if side == 0 else -1
        b += S.path(f"M{x0},0 Q{x0 + sgn * 80},60 {x0 + sgn * 60},170", "none", stroke="#2e8b57", sw=8)
        for k in range(6):
            t = k / 5
            lx = x0 + sgn * (20 + 60 * t)
            ly = 20 + 150 * t
            b += S.ellipse(lx + sgn * 18, ly, 24, 12, S.GREEN, extra=f'transform="rotate({sgn * 30} {S.f(lx)} {S.f(ly)})"')
    # the vines hang from above the screen's top edge, with a few more leaves up there
    over = ""
    for x0, sgn in ((0, 1), (768, -1)):
        over += S.path(f"M{x0 + sgn * 10},-100 Q{x0 + sgn * 4},-50 {x0},0", "none", stroke="#2e8b57", sw=8)
        for ly in (-80, -40):
            lx = x0 + sgn * 8
            over += S.ellipse(lx + sgn * 18, ly, 24, 12, S.GREEN, extra=f'transform="rotate({sgn * 30} {S.f(lx)} {ly})"')
    return S.backdrop(b, "", S.SQUEEZE, "", over)


def generate():
    out = {
        "Wax_BG2.png": spa_room(),
        "Wax_BG.png": spa_front(),
        "Wax_Body1.png": S.screen(bare_body()),
        "Wax_Body2.png": S.screen(hairy_body(), body_clip("bc")),
        "Wax_Tool1.png": g.foam_bottle(False),
        "Wax_UseTool1.png": g.foam_bottle(True),
        "Wax_Tool2.png": g.shower(False),
        "Wax_UseTool2.png": g.shower(True),
        "Wax_Tool3.png": g.cream_jar(),
        "Wax_Tool4.png": g.spatula(True),
        "Wax_UseTool3.png": g.spatula(False),
        "Wax_Tool5.png": g.strip_stack(),
        "Wax_UseTool4.png": g.strip_in_hand(),
        "Wax_Tool6.png": g.razor(False),
        "Wax_UseTool5.png": g.razor(True),
        "Wax_Tool7.png": g.powder_tin(),
        "Wax_Tool8.png": g.powder_puff(False),
        "Wax_UseTool6.png": g.powder_puff(True),
        "Panel_next.png": g.page_arrow(True),
        "Panel_Prev.png": g.page_arrow(False),
    }
    for n in range(1, 9):
        out[f"Wax_Mask{n}.png"] = wax_mask(n)
        out[f"Wax_Body_Shape{n}.png"] = body_shape(n)
        for frame in (1, 2, 3):
            out[f"Wax_hair_remover_part_{n}_{frame}.png"] = g.wax_strip(n, frame, style.HAIR_BROWN)
    return out
