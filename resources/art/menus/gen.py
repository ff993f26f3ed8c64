"""Splash, title screen and its exit popup."""
import math

from lib import character as C
from lib import style as S

# Letters of the title: (glyph, advance in em, colour, tilt in degrees)
TITLE = [("O", 0.68, S.RED, -8), ("r", 0.48, S.ORANGE, 6), ("v", 0.5, S.YELLOW, -5), ("a", 0.52, S.GREEN, 7),
         ("n", 0.56, S.TEAL, -6), ("d", 0.54, S.BLUE, 5), ("e", 0.54, S.PURPLE, -7), ("l", 0.32, S.PINK, 8)]


def title_group(cx, baseline, size):
    total = sum(a for _, a, _, _ in TITLE) * size
    x = cx - total / 2
    under, over = "", ""
    for i, (ch, adv, col, tilt) in enumerate(TITLE):
        lx = x + adv * size / 2
        ly = baseline + (8 if i % 2 else -6) * size / 120
        t = f"rotate({tilt} {S.f(lx)} {S.f(ly - size * 0.35)})"
        # thick dark rim, then a white rim, then the colour: a bubbly sticker look
        under += S.group(S.text(lx, ly, ch, size, fill=S.INK, stroke=S.INK, sw=size * 0.34), t)
        over += S.group(S.text(lx, ly, ch, size, fill=col, stroke=S.WHITE, sw=size * 0.14)
                        + S.text(lx - size * 0.03, ly - size * 0.04, ch, size, fill="none", stroke=None,
                                 extra=f'stroke="{S.WHITE}" stroke-width="{S.f(size * 0.025)}" opacity="0.5"'), t)
        x += adv * size
    return under + over


def title():
    w, h = 500, 190
    body = S.sparkle(40, 40, 22, S.YELLOW, S.INK, 3) + S.sparkle(470, 150, 18, S.YELLOW, S.INK, 3)
    body += S.sparkle(460, 32, 12, S.WHITE, S.INK, 2.5)
    return S.svg(w, h, body + title_group(w / 2, 138, 108))


def sky(defs_id="sky"):
    defs = S.linear_gradient(defs_id, [(0, "#7fd6ff"), (0.65, "#c9f0ff"), (1, "#fff4d6")])
    return defs, S.rect(0, 0, S.W, S.H, f"url(#{defs_id})", stroke=None)


def splash_bg():
    defs, body = sky()
    # sun rays behind everything
    cx, cy = 384, S.gy(540)
    rays = ""
    for k in range(16):
        a0, a1 = math.radians(k * 22.5), math.radians(k * 22.5 + 11)
        rays += S.poly([(cx, cy), (cx + 900 * math.cos(a0), cy + 900 * math.sin(a0)),
                        (cx + 900 * math.cos(a1), cy + 900 * math.sin(a1))], S.WHITE, stroke=None)
    body += S.group(rays, extra='opacity="0.28"')
    body += S.cloud(110, 330, 170) + S.cloud(660, 420, 140) + S.cloud(620, 80, 110)
    # grassy hill for him to stand behind; it runs on past the bottom edge into the band below
    body += S.path("M0,820 Q384,700 768,820 L768,1140 L0,1140Z", S.GRASS)
    p = C.PLACES["splash"]
    body += C.character(p, hair=1, beard=1, clothes="tee", eyes="wink")
    body += title_group(384, S.gy(850), 120)
    for x, y, r in [(90, 240, 20), (690, 250, 16), (80, 700, 14), (700, 640, 18)]:
        body += S.sparkle(x, y, r, S.YELLOW, S.INK, 3)
    # above: the sky deepens; below: more of the grassy hill, with a few flowers
    defs += S.linear_gradient("high_sky", [(0, "#5cc6f7"), (1, "#7fd6ff")])
    under = S.rect(0, -100, S.W, 100, "url(#high_sky)", stroke=None)
    over = S.cloud(250, -40, 120) + S.sparkle(560, -50, 16, S.YELLOW, S.INK, 3)
    for x, y, col in [(70, 1060, S.PINK), (200, 1090, S.YELLOW), (600, 1075, S.PINK), (710, 1095, S.YELLOW)]:
        over += _flower(x, y, col)
    return S.backdrop(body, defs, S.SQUEEZE, under, over)


def _flower(x, y, col):
    out = "".join(S.circle(x + 8 * math.cos(math.radians(k * 72)), y + 8 * math.sin(math.radians(k * 72)), 6, col, sw=2.5)
                  for k in range(5))
    return out + S.circle(x, y, 4.5, S.ORANGE, stroke=None)


def load_frame(n):
    # "Loading" on a pill with four dots; dot n is lit and hops up.
    w, h = 330, 110
    body = S.rect(6, 6, w - 12, h - 12, S.WHITE, rx=46)
    body += S.text(130, 70, "Loading", 44, fill=S.PURPLE, sw=6)
    for i in range(4):
        lit = i == n
        body += S.circle(240 + i * 22, 58 - (12 if lit else 0), 10 if lit else 7, S.ORANGE if lit else S.GREY, sw=3.5)
    return S.svg(w, h, body)


def barbershop():
    defs = S.linear_gradient("wall", [(0, "#ffe7c4"), (1, "#ffd49a")])
    body = S.rect(0, 0, S.W, S.H, "url(#wall)", stroke=None)
    # soft vertical stripes of wallpaper
    for x in range(0, S.W, 96):
        body += S.rect(x, 0, 48, 760, "#fff3dd", stroke=None, extra='opacity="0.7"')
    # big round mirror behind him
    body += S.circle(380, S.gy(540), 300, "#b9ecff", sw=14) + S.circle(380, S.gy(540), 300, "none", stroke=S.WOOD, sw=10)
    body += S.path("M200,330 Q260,260 330,240", "none", stroke=S.WHITE, sw=22, extra='opacity="0.7"')
    # barber pole on the left wall
    body += S.rect(40, 120, 56, 300, S.WHITE, rx=20)
    for k in range(6):
        y = 130 + k * 50
        body += S.poly([(44, y + 20), (92, y - 10), (92, y + 14), (44, y + 44)], S.RED, stroke=None)
    body += S.rect(40, 120, 56, 300, "none", rx=20) + S.rect(32, 100, 72, 30, S.GREY, rx=12) + S.rect(32, 410, 72, 30, S.GREY, rx=12)
    # shelf with bottles on the right
    body += S.rect(560, 80, 200, 22, S.WOOD)
    for i, (x, c, hh) in enumerate([(580, S.TEAL, 60), (622, S.PINK, 44), (660, S.PURPLE, 70), (702, S.YELLOW, 50)]):
        body += S.rect(x, 80 - hh, 32, hh, c, rx=8, sw=4) + S.rect(x + 9, 80 - hh - 14, 14, 16, S.GREY, rx=3, sw=3)
    # chequered floor
    body += S.rect(0, 760, S.W, 264, "#fdfdfd", stroke=None)
    for y in range(760, 1024, 66):
        for x in range((y // 66 % 2) * 66, S.W, 132):
            body += S.rect(x, y, 66, 66, "#5a6b8c", stroke=None, extra='opacity="0.85"')
    body += S.line(0, 760, S.W, 760, sw=6)
    # the chair back he sits in
    body += S.rect(150, 640, 460, 420, S.RED, rx=90, sw=6) + S.rect(190, 680, 380, 360, S.lighten(S.RED, 0.2), rx=70, stroke=None)
    # Also the pause panel's dimmer, which the 0.8 screens squeeze: tall enough for those.
    # Above: more striped wallpaper up to a wooden rail and the ceiling; below: more of the
    # chequered floor and the chair's pedestal.
    under = S.rect(0, -130, S.W, 130, "#ffe7c4", stroke=None)
    for x in range(0, S.W, 96):
        under += S.rect(x, -130, 48, 130, "#fff3dd", stroke=None, extra='opacity="0.7"')
    under += S.rect(0, -130, S.W, 62, "#fff8ec", stroke=None) + S.rect(-10, -74, S.W + 20, 16, S.WOOD, sw=5)
    for x in (150, 610):
        under += S.ellipse(x, -130, 60, 26, S.lighten(S.YELLOW, 0.5), stroke=S.INK, sw=4)
    under += S.rect(0, 1024, S.W, 130, "#fdfdfd", stroke=None)
    for y in range(1024, 1160, 66):
        for x in range((y // 66 % 2) * 66, S.W, 132):
            under += S.rect(x, y, 66, 66, "#5a6b8c", stroke=None, extra='opacity="0.85"')
    under += S.ellipse(380, 1118, 150, 26, S.GREY, sw=6) + S.rect(356, 1040, 48, 74, S.lighten(S.GREY, 0.2), sw=6)
    return S.backdrop(body, defs, S.SQUEEZE_TALL, under)


def cape_and_hair():
    """Drawn over both faces: his hair and a striped barber cape below the beard."""
    p = C.PLACES["main"]
    cape_d = "M-300,330 Q0,280 300,330 L340,1000 L-340,1000Z"
    inner = ""
    for x in range(-340, 341, 80):
        inner += S.rect(x, 280, 40, 760, S.WHITE, stroke=None, extra='opacity="0.55"')
    g = (S.path(cape_d, S.BLUE, sw=p.sw()) + f'<clipPath id="cape"><path d="{cape_d}"/></clipPath>'
         + f'<g clip-path="url(#cape)">{inner}</g>' + S.path(cape_d, "none", sw=p.sw())
         + S.rect(-70, 300, 140, 36, S.WHITE, rx=18, sw=p.sw()))
    body = f'<g transform="{p.transform()}">{g}</g>' + C.hair(p, 1)
    return S.screen(body)


def shave_face(before):
    p = C.PLACES["main"]
    body = C.body(p, clothes="tee") + C.face(p, "smile" if not before else "calm", "open")
    if before:
        body += C.beard(p, 1)
    else:
        for k, (x, y) in enumerate([(-90, 160), (70, 190), (130, 90)]):
            sx, sy = p.svg_at(x, y)
            body += S.sparkle(sx, sy, 20 - k * 3, S.WHITE, S.INK, 3)
    return S.screen(body)


def scissors(frame):
    w, h = 130, 130
    angle = [8, 22, 36][frame]  # blades close, half open, open
    sw = 5
    # pivot up-left of the middle and drawn at 0.85 so the open blades and rings stay inside the picture
    cx, cy = 56, 62
    blade = "M0,0 L70,-8 Q84,-4 72,4 L0,8Z"
    body = ""
    for side in (-1, 1):
        rot = 45 + side * angle / 2
        body += S.group(S.path(blade, S.lighten(S.GREY, 0.3), sw=sw), f"translate({cx},{cy}) scale(0.85) rotate({S.f(float(rot))})")
    for side in (-1, 1):
        rot = 225 + side * angle / 2
        body += S.group(S.line(0, 0, 28, 0, sw=9) + S.circle(42, 0, 17, "none", stroke=S.INK, sw=15)
                        + S.circle(42, 0, 17, "none", stroke=S.RED, sw=8), f"translate({cx},{cy}) scale(0.85) rotate({S.f(float(rot))})")
    body += S.circle(cx, cy, 6, S.YELLOW, sw=3)
    return S.svg(w, h, body)


def spray():
    # big enough for the tilted can; the can sits 8 right of and 10 below the middle as before
    w, h = 140, 160
    can = (S.rect(-26, -34, 52, 92, S.TEAL, rx=12) + S.rect(-26, -6, 52, 26, S.WHITE, stroke=None)
           + S.rect(-26, -34, 52, 92, "none", rx=12) + S.rect(-16, -50, 32, 18, S.GREY, rx=5, sw=4)
           + S.rect(-8, -62, 22, 14, S.RED, rx=4, sw=4) + S.rect(-22, -30, 8, 80, S.WHITE, rx=4, stroke=None, extra='opacity="0.5"')
           + S.star(0, 7, 10, S.YELLOW, sw=2.5))
    # tilted so the nozzle points up-left, where the spray puff starts
    return S.svg(w, h, S.group(can, "translate(78,90) rotate(-38)"))


def razor():
    w, h = 130, 80
    body = S.rect(6, 34, 76, 16, S.PURPLE, rx=8) + S.rect(14, 38, 60, 5, S.WHITE, rx=2, stroke=None, extra='opacity="0.5"')
    body += S.rect(78, 30, 14, 24, S.GREY, rx=4, sw=4)
    body += S.rect(92, 10, 26, 64, S.lighten(S.GREY, 0.3), rx=6) + S.rect(112, 14, 10, 56, S.WHITE, rx=2, sw=3)
    return S.svg(w, h, body)


def speaker(on):
    icon = S.path("M34,54 L50,54 L70,36 L70,94 L50,76 L34,76Z", S.WHITE, sw=4)
    if on:
        icon += S.path("M80,50 Q92,65 80,80 M88,40 Q108,65 88,90", "none", stroke=S.WHITE, sw=7)
    else:
        icon += S.path("M80,50 L104,80 M104,50 L80,80", "none", stroke=S.INK, sw=12)
        icon += S.path("M80,50 L104,80 M104,50 L80,80", "none", stroke=S.WHITE, sw=6)
    return S.round_button(130, S.BLUE if on else S.GREY, icon)


def play_button():
    w, h = 240, 120
    body = S.glossy_rect(5, 5, w - 10, h - 10, S.GREEN, rx=50)
    body += S.text(104, 78, "PLAY", 54)
    body += S.poly([(178, 38), (178, 86), (214, 62)], S.WHITE, sw=4)
    return S.svg(w, h, body)


def exit_popup():
    # The yes/no buttons sit 40 points below the centre: y 240 in this picture.
    w, h = 560, 400
    body = S.rect(8, 8, w - 16, h - 16, S.WHITE, rx=48, sw=8)
    body += S.rect(8, 8, w - 16, 88, S.PURPLE, rx=44, sw=8) + S.rect(12, 56, w - 24, 40, S.PURPLE, stroke=None)
    body += S.line(8, 96, w - 8, 96, sw=8)
    body += S.text(w / 2, 70, "Exit", 50)
    body += S.text(w / 2, 166, "Leave the game?", 46, fill=S.PURPLE, stroke=None)
    for i, x in enumerate((200, 280, 360)):
        body += S.star(x, 338, 20 if i == 1 else 15, [S.YELLOW, S.ORANGE, S.YELLOW][i], sw=4)
    return S.svg(w, h, body)


def generate():
    return {
        "splash_bg.png": splash_bg(),
        **{f"load_ani_{n}.png": load_frame(n) for n in range(4)},
        "MS_BG.png": barbershop(),
        "ms_shave_before.png": shave_face(True),
        "ms_shave_after.png": shave_face(False),
        "ms_Face_1.png": cape_and_hair(),
        "MS_play.png": play_button(),
        "MS_sound-on.png": speaker(True),
        "MS_sound-off.png": speaker(False),
        **{f"ms_scis_{n}.png": scissors(n) for n in range(3)},
        "spray.png": spray(),
        "razor.png": razor(),
        "title.png": title(),
        "privacy.png": S.button(180, 66, "Privacy", S.TEAL, size=32),
        "Exit_Popup.png": exit_popup(),
        "Exit_Yes.png": S.button(190, 92, "YES", S.GREEN),
        "Exit_No.png": S.button(190, 92, "NO", S.RED),
    }
