"""Makeup screen: room, the man without hair and beard, item overlays, chooser panel, thumbnails.

The overlays are full-screen pictures drawn at the centre over "Makeup_character.png"
(character.PLACES["makeup"]); the thumbnails are also the dress-up screen's for these four kinds.
"""
import math

from lib import character as C
from lib import style as S

P = C.PLACES["makeup"]
THUMB = 124


def room():
    defs = S.linear_gradient("mkwall", [(0, "#ffd6ec"), (1, "#ffc0de")])
    body = S.rect(0, 0, S.W, S.H, "url(#mkwall)", stroke=None)
    for y in range(40, 760, 90):  # polka dots on the wallpaper
        for x in range((y // 90 % 2) * 60 + 30, S.W, 120):
            body += S.circle(x, y, 10, S.WHITE, stroke=None, extra='opacity="0.5"')
    # the vanity mirror with bulbs round his head
    cx, cy = 390, S.gy(640)
    body += S.rect(cx - 250, cy - 330, 500, 600, "#fff0f7", rx=230, sw=14)
    body += S.rect(cx - 220, cy - 300, 440, 540, "#c7f0ff", rx=200, stroke=S.darken(S.PINK, 0.2), sw=6)
    body += S.path(f"M{cx - 150},{cy - 200} Q{cx - 90},{cy - 270} {cx - 10},{cy - 280}", "none", stroke=S.WHITE, sw=20, extra='opacity="0.7"')
    for k in range(11):
        a = math.radians(180 + k * 18)
        body += S.circle(cx + 252 * math.cos(a), cy - 60 + 290 * math.sin(a), 16, S.YELLOW, sw=4)
    # dressing table at the bottom
    body += S.rect(-10, S.gy(210), S.W + 20, 80, S.WOOD, sw=6) + S.rect(-10, S.gy(130), S.W + 20, 140, S.darken(S.WOOD, 0.2), sw=6)
    for x, c in [(120, S.PURPLE), (640, S.TEAL)]:
        body += S.rect(x - 20, S.gy(290), 40, 80, c, rx=10, sw=5) + S.rect(x - 10, S.gy(306), 20, 18, S.GREY, rx=4, sw=4)
    # above: more dotted wallpaper; below: the table's drawers and the floor
    up = S.rect(0, -100, S.W, 100, "#ffd6ec", stroke=None)
    for y in range(40 - 90 * 2, 40, 90):
        for x in ((y // 90 % 2) * 60 + 30 + k * 120 for k in range(7)):
            up += S.circle(x, y, 10, S.WHITE, stroke=None, extra='opacity="0.5"')
    down = S.rect(0, 1024, S.W, 100, S.darken(S.WOOD, 0.2), stroke=None)
    for x in (190, 576):
        down += S.rect(x - 110, 1024, 220, 64, S.darken(S.WOOD, 0.1), rx=8, sw=5) + S.circle(x, 1056, 9, S.YELLOW, sw=3)
    down += S.rect(-10, 1100, S.W + 20, 40, "#f4d1e4", sw=5)
    return S.backdrop(body, defs, S.SQUEEZE, up + down)


def base_character():
    return S.screen(C.body(P, clothes="tee") + C.face(P))


def overlay(draw):
    return S.screen(draw)


def item_panel():
    w, h = 150, 720
    body = S.rect(6, 6, w - 12, h - 12, "#fff4fa", rx=60, sw=6)
    body += S.rect(18, 18, w - 36, h - 36, "none", rx=50, stroke=S.PINK, sw=5, extra='stroke-dasharray="14 10"')
    return S.svg(w, h, body)


def page_arrow():
    # Points up (previous page); the screen flips it vertically for the next page.
    w, h = 100, 76
    body = S.path("M50,8 Q56,8 60,14 L92,58 Q96,68 84,68 L16,68 Q4,68 8,58 L40,14 Q44,8 50,8Z", S.PURPLE)
    body += S.path("M50,22 L70,50 L30,50Z", S.WHITE, stroke=None, extra='opacity="0.5"')
    return S.svg(w, h, body)


def thumb_card(inner, ring):
    c = THUMB / 2
    cid = "card"
    body = S.circle(c, c, c - 5, ring)
    body += S.circle(c, c, c - 14, S.WHITE, stroke=None)
    body += f'<clipPath id="{cid}"><circle cx="{c}" cy="{c}" r="{c - 14}"/></clipPath><g clip-path="url(#{cid})">{inner}</g>'
    body += S.circle(c, c, c - 14, "none", stroke=S.INK, sw=3)
    return S.svg(THUMB, THUMB, body)


def _thumb_place(x, y_from_top, s):
    # Places are game points on a 1024-high picture; shift so y counts from the card's top.
    return C.Place(x, S.H - y_from_top, s)


def generate():
    out = {
        "Makeup_BG.png": room(),
        "Makeup_character.png": base_character(),
        "Makeup_Panel.png": item_panel(),
        "Makeup_Panel_Prev.png": page_arrow(),
    }
    for v in range(1, 11):
        out[f"Makeup_Hair{v}.png"] = overlay(C.hair(P, v))
        out[f"Makeup_Beard{v}.png"] = overlay(C.beard(P, v))
        p = _thumb_place(THUMB / 2, THUMB / 2 + 36, 0.2)
        out[f"Makeup_Hair_Panel{v}.png"] = thumb_card(C.face(p, "calm") + C.hair(p, v), S.PINK)
        p = _thumb_place(THUMB / 2, THUMB / 2 - 28, 0.26)
        out[f"Makeup_Beard_Panel{v}.png"] = thumb_card(C.face(p, "calm") + C.beard(p, v), S.TEAL)
    for v in range(10):
        out[f"Makeup_Glass{v}.png"] = overlay(C.glasses(P, v))
        out[f"Makeup_Sticker{v}.png"] = overlay(C.sticker(P, v))
        p = _thumb_place(THUMB / 2, THUMB / 2 + 24, 0.34)
        out[f"Makeup_Glass_Panel{v}.png"] = thumb_card(C.face(p, "calm") + C.glasses(p, v), S.BLUE)
        out[f"Makeup_Sticker_Panel{v}.png"] = thumb_card(C.sticker_shape(v, THUMB / 2, THUMB / 2, 36, 4), S.PURPLE)
    for n, icon in enumerate(category_icons(), start=1):
        out[f"Makeup_PanelTool{n}.png"] = icon
    return out


def category_icons(d=120):
    """Round buttons for hair, beard, glasses and stickers (the dress-up screen adds two)."""
    c = d / 2
    comb = (S.rect(c - 34, c - 22, 68, 18, S.ORANGE, rx=6, sw=4)
            + "".join(S.rect(c - 30 + i * 10, c - 6, 5, 26, S.ORANGE, rx=2, sw=2.5) for i in range(7)))
    pb = C.Place(c, S.H - c + 22, 0.2)
    beard_icon = C.beard(pb, 1) + S.circle(c, c - 26, 7, S.NOSE, sw=3)
    pg = C.Place(c, S.H - c - 12, 0.36)
    glasses_icon = C.glasses(pg, 0)
    star_icon = S.star(c, c + 2, 30, S.YELLOW, sw=4) + S.sparkle(c + 30, c - 28, 10, S.WHITE, S.INK, 2)
    icons = [(comb, S.PINK), (beard_icon, S.TEAL), (glasses_icon, S.BLUE), (star_icon, S.PURPLE)]
    return [S.round_button(d, col, ic) for ic, col in icons]
