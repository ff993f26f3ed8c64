"""Dress-up screen: boutique, the whole man, item overlays (also the photo screen's), buttons.

Every overlay is a full-screen picture drawn at the centre over "Dressup_body.png"
(character.PLACES["dressup"]).
"""
import importlib.util
import os

from lib import character as C
from lib import style as S

P = C.PLACES["dressup"]
THUMB = 124


def _makeup():
    # The thumbnail card and the first four category buttons are the makeup screen's.
    path = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "makeup", "gen.py")
    module_spec = importlib.util.spec_from_file_location("artgen_makeup_shared", path)
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


def boutique():
    defs = S.linear_gradient("dwall", [(0, "#d9f2ff"), (1, "#bde6ff")])
    body = S.rect(0, 0, S.W, S.H, "url(#dwall)", stroke=None)
    for x in range(0, S.W, 64):  # striped wallpaper
        body += S.rect(x, 0, 22, 820, S.WHITE, stroke=None, extra='opacity="0.45"')
    # curtains at the sides and a pelmet on top
    for side, x in ((-1, 0), (1, S.W)):
        d = f"M{x},0 L{x - side * 150},0 Q{x - side * 110},400 {x - side * 160},820 L{x},820Z"
        body += S.path(d, S.RED, sw=6)
        for k in range(3):
            xx = x - side * (30 + k * 40)
            body += S.path(f"M{xx},20 Q{xx + side * 10},400 {xx - side * 6},800", "none", stroke=S.darken(S.RED, 0.2), sw=6)
    body += S.rect(-10, -10, S.W + 20, 70, S.PURPLE, sw=6)
    for x in range(30, S.W, 60):
        body += S.circle(x, 60, 14, S.YELLOW, sw=4)
    # a round rug he stands on and the wooden floor
    body += S.rect(0, 820, S.W, 204, "#e8b07a", stroke=None) + S.line(0, 820, S.W, 820, sw=6)
    for y in (880, 950):
        body += S.line(0, y, S.W, y, stroke=S.darken("#e8b07a", 0.2), sw=4)
    body += S.ellipse(400, S.gy(100), 240, 52, S.PINK, sw=6) + S.ellipse(400, S.gy(100), 190, 34, "none", stroke=S.WHITE, sw=6, extra='stroke-dasharray="16 10"')
    # above: the striped wall over the pelmet; below: more floorboards
    up = S.rect(0, -100, S.W, 100, "#d9f2ff", stroke=None)
    for x in range(0, S.W, 64):
        up += S.rect(x, -100, 22, 100, S.WHITE, stroke=None, extra='opacity="0.45"')
    down = S.rect(0, 1024, S.W, 100, "#e8b07a", stroke=None)
    for y in (1040, 1100):
        down += S.line(0, y, S.W, y, stroke=S.darken("#e8b07a", 0.2), sw=4)
    for x in (130, 420, 650):
        down += S.line(x, 1040, x, 1100, stroke=S.darken("#e8b07a", 0.2), sw=4)
    return S.backdrop(body, defs, S.SQUEEZE, up + down)


def category_buttons(makeup):
    d = 120
    c = d / 2
    base = makeup.category_icons(d)
    shirt = S.path(f"M{c - 14},{c - 30} Q{c},{c - 20} {c + 14},{c - 30} L{c + 38},{c - 16} L{c + 28},{c + 2} L{c + 20},{c - 2} "
                   f"L{c + 20},{c + 32} L{c - 20},{c + 32} L{c - 20},{c - 2} L{c - 28},{c + 2} L{c - 38},{c - 16}Z", S.RED, sw=4)
    ps = C.Place(c + 4, S.H - c - 8, 0.34)
    shoe = f'<g transform="translate({S.f(float(ps.cx))},{S.f(float(S.H - ps.cy))}) scale(0.34) translate(-88,-1750)">' \
           f'{C.shoe_shape(1, 1, 12)}</g>'
    return base + [S.round_button(d, S.ORANGE, shirt), S.round_button(d, S.GREEN, shoe)]


def dress_thumb(makeup, v):
    p = C.Place(THUMB / 2, S.H - (THUMB / 2 - 62), 0.1)
    return makeup.thumb_card(C.body(p, clothes="none") + C.outfit(p, v), S.ORANGE)


def shoes_thumb(makeup, v):
    p = C.Place(THUMB / 2 - 4, S.H - (THUMB / 2 + 8 - 1750 * 0.28), 0.28)
    return makeup.thumb_card(C.shoes(p, v), S.GREEN)


def generate():
    makeup = _makeup()
    out = {
        "Dressup_BG.png": boutique(),
        "Dressup_body.png": S.screen(C.body(P, clothes="vest") + C.face(P)),
    }
    for v in range(1, 11):
        out[f"Dressup_Hair{v}.png"] = S.screen(C.hair(P, v))
        out[f"Dressup_Beard{v}.png"] = S.screen(C.beard(P, v))
        out[f"Dressup_Dress{v}.png"] = S.screen(C.outfit(P, v))
        out[f"Dressup_Schooes{v}.png"] = S.screen(C.shoes(P, v))
        out[f"Dressup_Dress_Panel{v}.png"] = dress_thumb(makeup, v)
        out[f"Dressup_Schooes_Panel{v}.png"] = shoes_thumb(makeup, v)
    for v in range(10):
        out[f"Dressup_Glass{v}.png"] = S.screen(C.glasses(P, v))
        out[f"Dressup_Sticker{v}.png"] = S.screen(C.sticker(P, v))
    for n, icon in enumerate(category_buttons(makeup), start=1):
        out[f"Dressup_Button{n}.png"] = icon
    return out
