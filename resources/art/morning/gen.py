"""Morning routine screen: the bedroom, the client in bed (his face from lib/character.py at
PLACES["morning"]: closed eyes at (392, 571), mouth at (392, 497)), blanket and bed front, the
alarm clock and its hands, the task icons, the enlarged remote, and the tooth-brushing popup.

Pieces the screen places at a point are drawn in full-screen coordinates and cropped around
that point (grooming.crop), so they line up with each other and with the full-screen pictures."""
import math

from lib import character as C
from lib import grooming as g
from lib import style as S

P = C.PLACES["morning"]
CHAR_POS, CHAR_BOX = (374, 495), (380, 520)
EYES_POS, EYES_BOX = (392, 571), (136, 58)
BLANKET_POS, BLANKET_BOX = (381, 261), (600, 270)
DUST_POS, DUST_BOX = (387, 454), (420, 200)
MOUTH = (387, 490)  # centre of the big open mouth of the brushing popup (game point)


def _inner(svg_text):
    return svg_text[svg_text.index(">") + 1:svg_text.rindex("</svg>")]


# ------------------------------------------------------------------------------- bedroom

def bedroom():
    """'SV_Bg.png': his bedroom by day (the night shade is laid over it): wall, window, the air
    conditioner high on the wall (its breeze starts at (395, 916)), a bedside table under the
    alarm clock (its top at y 478, x 40 to 220), and the headboard behind him."""
    b = S.rect(0, 0, 768, 1024, "#cfe8ff", stroke=None)
    for y in range(0, 760, 60):
        b += S.line(0, y, 768, y, stroke="#bcdcf7", sw=4)
    b += S.rect(0, 760, 768, 264, "#f2c48d", stroke=None) + S.line(0, 760, 768, 760, sw=6)
    for x in range(-40, 800, 110):
        b += S.line(x, 760, x - 60, 1024, stroke="#e0ab70", sw=4)
    # window with the morning sun, left
    b += S.rect(40, 200, 170, 210, "#ffe9a8", rx=12) + S.circle(125, 300, 40, S.YELLOW) + S.line(125, 202, 125, 408, sw=6)
    b += S.line(42, 305, 208, 305, sw=6)
    b += S.path("M30,190 Q70,300 40,420 L20,420 L20,190Z", S.PINK) + S.path("M220,190 Q180,300 210,420 L230,420 L230,190Z", S.PINK)
    # air conditioner, top centre
    ay = g.sy(935)
    b += S.rect(255, ay - 50, 280, 92, S.WHITE, rx=18)
    b += S.rect(275, ay + 14, 240, 16, "#dfe7ef", rx=6, sw=3)
    b += S.circle(505, ay - 26, 7, S.GREEN, sw=3)
    b += S.line(290, ay - 20, 460, ay - 20, stroke="#dfe7ef", sw=6)
    # headboard behind him
    hb = g.sy(640)
    b += S.rect(150, hb, 468, 460, S.WOOD, rx=60)
    b += S.rect(180, hb + 30, 408, 140, S.lighten(S.WOOD, 0.3), rx=40, sw=4)
    b += S.heart(384, hb + 100, 30, fill=S.PINK, sw=4)
    # pillow
    b += S.rect(200, g.sy(560), 368, 140, S.WHITE, rx=60)
    # bedside table under the clock
    top = g.sy(478)
    b += S.rect(40, top, 180, 24, S.lighten(S.WOOD, 0.2), rx=8)
    b += S.rect(52, top + 24, 156, 250, S.WOOD, rx=10)
    b += S.rect(70, top + 50, 120, 70, S.lighten(S.WOOD, 0.2), rx=8, sw=4) + S.circle(130, top + 85, 7, S.YELLOW, sw=3)
    # a picture on the wall, right
    b += S.rect(580, 240, 140, 110, S.WHITE, rx=8) + S.star(650, 295, 30, S.YELLOW)
    # above: more lined wall under a white ceiling edge; below: more floorboards, running on
    up = S.rect(0, -140, 768, 140, "#cfe8ff", stroke=None)
    for y in range(-120, 0, 60):
        up += S.line(0, y, 768, y, stroke="#bcdcf7", sw=4)
    up += S.rect(-10, -140, 788, 36, S.WHITE, sw=5)
    down = S.rect(0, 1024, 768, 140, "#f2c48d", stroke=None)
    slope = 60 / 264  # the boards' lines lean 60 points over the floor's 264
    for x in range(-40, 860, 110):
        x0 = x - 60
        down += S.line(x0, 1024, x0 - slope * 140, 1164, stroke="#e0ab70", sw=4)
    return S.backdrop(b, "", S.SQUEEZE_TALL, up + down)


def in_bed():
    """'SV_Character.png': him sitting up against the pillow in teal pyjamas; calm smile (it
    reads both asleep and awake), eyes open (the closed eyes are laid over them)."""
    body = C.body(P, clothes="tee")
    for x, y in [(-120, 420), (-40, 400), (60, 430), (140, 410), (-90, 520), (0, 500), (100, 520), (-150, 600), (150, 600)]:
        gx, gy = P.svg_at(x, y)
        body += S.circle(gx, gy, 6, S.WHITE, stroke=None, extra='opacity="0.8"')
    body += C.face(P, "calm") + C.hair(P, 1) + C.beard(P, 1)
    return g.crop(*CHAR_POS, *CHAR_BOX, body)


def closed_eyes():
    """'SV_CharacterEyeclose.png': skin over his eyes with sleepy closed lids, lashes down."""
    sw = P.sw()
    out = ""
    for side in (-1, 1):
        x = 70 * side
        out += S.ellipse(x, -33, 42, 44, S.SKIN, stroke=None)
        out += S.path(f"M{x - 34},{-34} Q{x},{-8} {x + 34},{-34}", "none", sw=sw * 1.4)
        for k in (-18, 0, 18):
            out += S.line(x + k, -20 + abs(k) * 0.25, x + k * 1.3, -8 + abs(k) * 0.25, sw=sw * 0.8)
    return g.crop(*EYES_POS, *EYES_BOX, f'<g transform="{P.transform()}">{out}</g>')


def blanket():
    """'SV_Bad1.png', 600 x 270: a patchwork quilt pulled up to his chest, with a white fold
    along its top edge; it slides 70 points down when he wakes."""
    w, h = BLANKET_BOX
    b = S.rect(6, 20, w - 12, h - 26, S.BLUE, rx=40)
    cols = [S.YELLOW, S.PINK, S.GREEN, S.ORANGE, S.PURPLE, S.SKY]
    k = 0
    for y in range(70, h - 20, 70):
        for x in range(30, w - 60, 90):
            b += S.rect(x, y, 76, 56, cols[k % len(cols)], rx=12, sw=4)
            b += S.star(x + 38, y + 28, 12, S.WHITE, sw=2.5) if k % 3 == 0 else S.circle(x + 38, y + 28, 8, S.WHITE, sw=2.5)
            k += 1
    b += S.rect(0, 6, w, 56, S.WHITE, rx=28)
    b += S.path(f"M40,40 Q{w / 2},56 {w - 40},40", "none", stroke="#dfe7ef", sw=6)
    return S.svg(w, h, b)


def bed_front():
    """'SV_Bad2.png': the foot of the bed in front of the quilt (full screen, clear above)."""
    b = S.rect(40, g.sy(175), 688, 200, S.WOOD, rx=30)
    b += S.rect(70, g.sy(150), 628, 90, S.lighten(S.WOOD, 0.3), rx=24, sw=4)
    for x in (40, 728):
        b += S.rect(x - 26, g.sy(250), 52, 270, S.darken(S.WOOD, 0.1), rx=18)
        b += S.circle(x, g.sy(262), 30, S.lighten(S.WOOD, 0.2))
    b += S.heart(384, g.sy(105), 22, fill=S.PINK, sw=4)
    return S.screen(b)


# ---------------------------------------------------------------------------- alarm clock

WATCH_W, WATCH_H = 210, 250
FACE = (105, WATCH_H - 106)  # face centre in SVG terms: (105, 106) from the bottom left


def watch_body():
    """'SV_WatchPart1.png', 210 x 250: a red twin-bell alarm clock. Its hands turn about the
    face centre, 106 above the bottom, where the screen pins them."""
    fx, fy = FACE
    b = ""
    for side in (-1, 1):
        b += S.line(fx + side * 56, fy + 70, fx + side * 74, WATCH_H - 8, sw=12)  # legs
        b += S.circle(fx + side * 62, fy - 88, 30, S.YELLOW)  # bells
        b += S.line(fx + side * 40, fy - 72, fx + side * 52, fy - 80, sw=8)
    b += S.rect(fx - 8, fy - 118, 16, 26, S.GREY, rx=4, sw=4) + S.circle(fx, fy - 120, 9, S.GREY, sw=4)
    b += S.circle(fx, fy, 90, S.RED)
    b += S.circle(fx, fy, 72, S.WHITE, sw=4)
    for i in range(12):
        a = math.radians(i * 30)
        r0 = 58 if i % 3 else 50
        b += S.line(fx + r0 * math.sin(a), fy - r0 * math.cos(a), fx + 64 * math.sin(a), fy - 64 * math.cos(a), sw=5 if i % 3 == 0 else 3)
    b += S.ellipse(fx - 40, fy - 56, 18, 9, S.WHITE, stroke=None, extra='opacity="0.6" transform="rotate(-35 65 88)"')
    return S.svg(WATCH_W, WATCH_H, b)


def watch_hand(kind):
    """Clock hands, pointing up; the pivot sits 5 % above the picture's bottom (the screen's
    anchor (0.5, 0.05)). 2: second hand, 3: hour hand, 4: minute hand."""
    length, width, colour = {2: (72, 6, S.RED), 3: (44, 14, S.INK), 4: (62, 10, S.NAVY)}[kind]
    h = length / 0.95
    w = width + 20
    pivot = h * 0.95
    b = S.rect(w / 2 - width / 2, 2, width, pivot - 2, colour, rx=width / 2, stroke=S.INK if kind != 3 else None, sw=2)
    b += S.circle(w / 2, pivot, 7, S.YELLOW, sw=3)
    return S.svg(w, h + 0.5, b)


# ------------------------------------------------------------------------ icons and remote

def icon_remote():
    b = S.rect(36, 8, 38, 94, S.GREY, rx=14, sw=4) + S.rect(43, 18, 24, 16, "#8fe3a0", rx=4, sw=3)
    b += S.circle(55, 52, 8, S.RED, sw=3) + "".join(S.circle(46 + (i % 2) * 18, 70 + (i // 2) * 14, 4, S.WHITE, sw=2) for i in range(4))
    b += S.path("M30,6 q-8,-4 -14,4 M26,14 q-4,-2 -6,2", "none", stroke=S.BLUE, sw=3)
    return S.svg(110, 110, b)


def icon_brushing():
    b = S.rect(10, 62, 90, 14, S.TEAL, rx=7, sw=4) + S.rect(12, 46, 34, 18, S.WHITE, rx=4, sw=3)
    b += "".join(S.line(16 + i * 6, 46, 16 + i * 6, 58, stroke="#7fd0ff", sw=3) for i in range(5))
    b += S.path("M20,40 Q24,26 34,34 Q40,20 48,36", "#ffffff", stroke="#7fb8d8", sw=3)
    b += S.rect(60, 16, 40, 22, S.WHITE, rx=8, sw=4) + S.rect(92, 20, 12, 14, S.RED, rx=3, sw=3)
    return S.svg(110, 110, b)


def tea_cup(tilt=0, steam=True, full=True, w=120, h=110, scale=1.0):
    """A teacup with a saucer-free handle; tilted for drinking. `scale` shrinks the whole cup and
    its steam about the picture's middle (the panel icon needs it to keep the handle inside)."""
    cup = S.path("M-40,-20 L40,-20 Q38,30 0,34 Q-38,30 -40,-20Z", S.WHITE)
    cup += S.path("M40,-8 q26,0 22,20 q-4,16 -26,12", "none", sw=8) + S.path("M40,-8 q26,0 22,20 q-4,16 -26,12", "none", stroke=S.WHITE, sw=3)
    cup += S.ellipse(0, -20, 40, 10, "#b5652c" if full else "#f3e3cf")
    cup += S.heart(0, 8, 9, fill=S.PINK, sw=3)
    out = S.group(cup, f"translate({w / 2},{h / 2 + 8}) rotate({tilt})")
    if steam:
        out += "".join(S.path(f"M{w / 2 + dx},{h / 2 - 22} q-8,-10 0,-20 q8,-10 0,-20", "none", stroke="#ffffff", sw=5,
                              extra='opacity="0.9"') for dx in (-14, 6))
    if scale != 1.0:
        out = S.group(out, f"translate({w / 2},{h / 2}) scale({scale}) translate({-w / 2},{-h / 2})")
    return S.svg(w, h, out)


def zoom_remote(state):
    """'SV_ZoomRemote1.png' / '_1' (pressed: the display says OFF and the signal goes out),
    180 x 320, centred at (217, 344.5): the remote big enough to press."""
    w, h = 180, 320
    b = S.rect(30, 30, 120, 280, S.GREY, rx=40)
    b += S.rect(40, 40, 20, 240, S.WHITE, rx=10, stroke=None, extra='opacity="0.4"')
    b += S.rect(48, 50, 84, 56, "#8fe3a0" if state == 0 else "#4f5b66", rx=10, sw=4)
    b += S.text(90, 88, "24°" if state == 0 else "OFF", 26, fill=S.INK if state == 0 else S.WHITE, stroke=None)
    b += S.circle(90, 22, 10, S.RED if state else "#ffd0d0", sw=4)
    if state:
        for r in (20, 34, 48):
            b += S.path(f"M{90 - r},{22 - r * 0.5} Q90,{22 - r * 1.3} {90 + r},{22 - r * 0.5}", "none", stroke=S.BLUE, sw=5)
    return S.svg(w, h, b)


def remote_keys():
    """'SV_ZoomRemote2.png', 110 x 50 at (220, 358.25): the up and down temperature keys."""
    b = S.rect(4, 6, 46, 38, S.BLUE, rx=12, sw=4) + S.poly([(18, 32), (27, 16), (36, 32)], S.WHITE, sw=3)
    b += S.rect(60, 6, 46, 38, S.BLUE, rx=12, sw=4) + S.poly([(74, 18), (83, 34), (92, 18)], S.WHITE, sw=3)
    return S.svg(110, 50, b)


def power_button():
    """'SV_ZoomRemote3.png', 76 x 76 at (220, 295.75): the big red power button."""
    b = S.circle(38, 38, 32, S.RED) + S.circle(38, 34, 24, S.lighten(S.RED, 0.2), stroke=None)
    b += S.path("M28,24 A16,16 0 1 0 48,24", "none", stroke=S.WHITE, sw=6) + S.line(38, 16, 38, 36, stroke=S.WHITE, sw=6)
    return S.svg(76, 76, b)


# ------------------------------------------------------------------------ brushing popup

def popup_frame():
    """'SV_BrushPopup.png': a bathroom mirror card over the shaded room (full screen)."""
    b = S.rect(28, g.sy(900), 712, 880, "#bfeaff", rx=48, sw=8)
    b += S.rect(52, g.sy(876), 664, 832, "#e6f7ff", rx=36, sw=4)
    b += S.path(f"M90,{g.sy(840)} l60,-0 l-80,90Z", S.WHITE, stroke=None, extra='opacity="0.7"')
    for x in range(110, 700, 120):
        b += S.circle(x, g.sy(900), 14, S.YELLOW, sw=4)
    return S.screen(b)


def big_mouth():
    """'SV_Teeth.png': his wide open smile, close up, teeth to brush (full screen); the mouth
    opening is centred at (387, 490)."""
    mx, my = MOUTH[0], g.sy(MOUTH[1])
    b = S.ellipse(mx, my, 270, 165, S.SKIN, sw=6)
    b += S.path(f"M{mx - 240},{my - 30} Q{mx},{my - 60} {mx + 240},{my - 30} Q{mx + 200},{my + 150} {mx},{my + 150} "
                f"Q{mx - 200},{my + 150} {mx - 240},{my - 30}Z", "#c0392b", sw=8)
    b += S.ellipse(mx, my + 100, 120, 40, "#ff7b8a", stroke=None)
    for i in range(7):  # upper teeth
        x = mx - 180 + i * 60
        b += S.rect(x - 26, my - 48, 52, 56 - abs(i - 3) * 4, S.WHITE, rx=12, sw=4)
    for i in range(6):  # lower teeth
        x = mx - 150 + i * 60
        b += S.rect(x - 26, my + 70 + abs(i - 2.5) * 4, 52, 44, S.WHITE, rx=12, sw=4)
    b += S.path(f"M{mx - 250},{my - 36} Q{mx},{my - 80} {mx + 250},{my - 36}", "none", stroke=S.darken(S.SKIN, 0.2), sw=18)
    return S.screen(b)


def germ(x, y, r, colour):
    return (S.circle(x, y, r, colour, sw=3) + S.circle(x - r * 0.35, y - r * 0.15, r * 0.22, S.WHITE, sw=2)
            + S.circle(x + r * 0.35, y - r * 0.15, r * 0.22, S.WHITE, sw=2)
            + S.circle(x - r * 0.35, y - r * 0.1, r * 0.1, S.INK, stroke=None) + S.circle(x + r * 0.35, y - r * 0.1, r * 0.1, S.INK, stroke=None)
            + S.path(f"M{x - r * 0.3},{y + r * 0.35} Q{x},{y + r * 0.15} {x + r * 0.3},{y + r * 0.35}", "none", sw=2))


def plaque():
    """'SV_Dust.png', 420 x 200 at (387, 454): yellow stains and three cheeky germs on the teeth."""
    mx, my = MOUTH[0], g.sy(MOUTH[1])
    b = ""
    for i in range(7):
        b += S.ellipse(mx - 180 + i * 60, my - 16, 18, 14, "#d9c04a", stroke=None, extra='opacity="0.85"')
    for i in range(6):
        b += S.ellipse(mx - 150 + i * 60, my + 96, 16, 12, "#d9c04a", stroke=None, extra='opacity="0.85"')
    b += germ(mx - 120, my - 6, 16, S.GREEN) + germ(mx + 60, my + 92, 14, S.PURPLE) + germ(mx + 150, my - 10, 15, "#9bd94a")
    return g.crop(*DUST_POS, *DUST_BOX, b)


def toothbrush(foamy):
    """'SV_Brush.png' / 'SV_Brush1.png' (in use, foam on the bristles), 420 x 90 at (462, 80):
    head on the left, bristles up along the left 90 points (the brush head the code tests)."""
    w, h = 420, 90
    b = S.path(f"M70,52 L{w - 30},44 Q{w - 6},50 {w - 30},70 L70,74Z", S.TEAL)
    b += S.rect(8, 46, 110, 30, S.TEAL, rx=14)
    b += S.rect(130, 54, 200, 8, S.WHITE, rx=4, stroke=None, extra='opacity="0.5"')
    b += S.rect(w - 120, 50, 60, 18, S.YELLOW, rx=8, sw=3)
    for i in range(9):
        x = 16 + i * 10
        b += S.line(x, 46, x, 22, stroke=S.INK, sw=8) + S.line(x, 46, x, 22, stroke="#bfe8ff", sw=4)
    if foamy:
        b += S.blob_outline([(30, 18, 14), (52, 14, 16), (76, 18, 14), (94, 22, 10), (62, 26, 12)], S.WHITE,
                            stroke="#7fb8d8", sw=3)
    return S.svg(w, h, b)


def paste_tube():
    """'SV_Paste.png', 220 x 110: a toothpaste tube, cap down-left towards the brush."""
    t = S.path("M-90,-30 L60,-34 L80,-14 L80,14 L60,34 L-90,30Z", S.WHITE)
    t += S.rect(-80, -18, 120, 36, S.RED, rx=10, sw=4) + S.star(-20, 0, 12, S.WHITE, sw=3)
    t += S.rect(-80, -26, 6, 52, S.GREY, stroke=None)
    t += S.rect(80, -12, 26, 24, S.BLUE, rx=5, sw=4)
    # at 0.92 the tilted tube fits the picture's height
    return S.svg(220, 110, S.group(t, "translate(110,58) rotate(160) scale(0.92)"))


def paste_on_brush():
    """'SV_PasteOnBrush.png', 96 x 46 at (272, 100): a striped blob of paste on the bristles."""
    b = S.path("M6,34 Q10,12 30,16 Q42,2 58,14 Q80,8 88,30 Q90,40 48,40 Q6,42 6,34Z", S.WHITE, sw=4)
    b += S.path("M18,28 Q34,18 50,26 M54,24 Q70,16 82,28", "none", stroke=S.RED, sw=5)
    b += S.path("M16,36 Q40,30 80,36", "none", stroke=S.BLUE, sw=4)
    return S.svg(96, 46, b)


def tea_at_mouth(part):
    """'SV_TeaPart1.png' (cup at his lips) and 'SV_TeaPart2.png' (tipped up, all gone, a happy
    heart), 150 x 120 at (395, 458): the cup's rim meets the mouth at (392, 497)."""
    if part == 1:
        return tea_cup(tilt=-20, steam=True, w=150, h=120)
    s = tea_cup(tilt=-42, steam=False, full=False, w=150, h=120)
    return s.replace("</svg>", S.heart(128, 22, 12, fill=S.RED, sw=3) + "</svg>")


def generate():
    out = {
        "SV_Bg.png": bedroom(),
        "SV_Character.png": in_bed(),
        "SV_CharacterEyeclose.png": closed_eyes(),
        "SV_Bad1.png": blanket(),
        "SV_Bad2.png": bed_front(),
        "SV_WatchPart1.png": watch_body(),
        "SV_PanelTool1.png": icon_remote(),
        "SV_PanelTool2.png": icon_brushing(),
        "SV_PanelTool3.png": tea_cup(scale=0.85),
        "SV_ZoomRemote1.png": zoom_remote(0),
        "SV_ZoomRemote1_1.png": zoom_remote(1),
        "SV_ZoomRemote2.png": remote_keys(),
        "SV_ZoomRemote3.png": power_button(),
        "SV_BrushPopup.png": popup_frame(),
        "SV_Teeth.png": big_mouth(),
        "SV_Dust.png": plaque(),
        "SV_Brush.png": toothbrush(False),
        "SV_Brush1.png": toothbrush(True),
        "SV_Paste.png": paste_tube(),
        "SV_PasteOnBrush.png": paste_on_brush(),
        "SV_TeaPart1.png": tea_at_mouth(1),
        "SV_TeaPart2.png": tea_at_mouth(2),
    }
    for k in (2, 3, 4):
        out[f"SV_WatchPart{k}.png"] = watch_hand(k)
    return out
