"""Photo screen: five backdrops, the picture frame, its close button and the two buttons."""
import math

from lib import style as S

# The captured photo (top 91 % of the screen) is scaled into the frame and drawn on top of it,
# offset by (15, 25) from the frame's centre; with a 640 x 800 frame on a tall screen it covers
# x 57..613, y 17..733 of the frame picture (measured from its top left).
FRAME_W, FRAME_H = 640, 800
PHOTO_W = 768 * (FRAME_W / 768 - 0.11)
PHOTO_H = 1024 * 0.91 * (FRAME_H / (1024 * 0.91) - 0.09)
OPENING = (FRAME_W / 2 + 15 - PHOTO_W / 2, FRAME_H / 2 - 25 - PHOTO_H / 2, PHOTO_W, PHOTO_H)


def _pebbles(extra):
    return extra + "".join(S.ellipse(x, y, 9, 6, "#f3c76b", stroke=None) for x, y in [(90, 1060), (330, 1120), (700, 1090)])


def beach():
    defs = S.linear_gradient("bsky", [(0, "#6fd3ff"), (1, "#dff7ff")])
    body = S.rect(0, 0, S.W, S.H, "url(#bsky)", stroke=None)
    body += S.circle(620, 170, 80, S.YELLOW, sw=6)
    body += S.cloud(160, 200, 180) + S.cloud(470, 330, 120)
    body += S.rect(0, 560, S.W, 160, "#2fa9e0", stroke=None)
    for x in range(20, S.W, 90):
        body += S.path(f"M{x},{600 + (x % 3) * 30} q20,-14 40,0", "none", stroke=S.WHITE, sw=5)
    body += S.path("M0,700 Q384,650 768,700 L768,1160 L0,1160Z", S.SAND)
    body += S.path("M70,900 L96,690", "none", stroke=S.WOOD, sw=18)
    for a in (-150, -110, -60, -20):
        r = math.radians(a)
        body += S.path(f"M96,690 Q{96 + 60 * math.cos(r)},{690 + 60 * math.sin(r) - 20} {96 + 110 * math.cos(r)},{690 + 110 * math.sin(r) + 20}",
                       "none", stroke="#2e9e4a", sw=22)
    body += S.circle(640, 880, 40, S.RED, sw=5) + S.path("M600,880 L680,880 M640,840 L640,920", "none", stroke=S.WHITE, sw=8)
    defs += S.linear_gradient("bsky_high", [(0, "#45c2fb"), (1, "#6fd3ff")])
    up = S.rect(0, -140, S.W, 140, "url(#bsky_high)", stroke=None)
    up += S.path("M300,-60 q14,-12 28,0 q14,-12 28,0", "none", stroke=S.INK, sw=4)
    up += S.path("M420,-90 q10,-9 20,0 q10,-9 20,0", "none", stroke=S.INK, sw=4)
    over = S.star(200, 1080, 22, S.ORANGE, sw=4) + S.ellipse(520, 1100, 26, 16, S.PINK, sw=4)
    over += S.path("M498,1100 L542,1100", "none", stroke=S.INK, sw=3)
    return S.backdrop(body, defs, S.SQUEEZE_TALL, up, _pebbles(over))


def park():
    body = S.rect(0, 0, S.W, S.H, "#bdf0ff", stroke=None)
    for i, c in enumerate([S.RED, S.ORANGE, S.YELLOW, S.GREEN, S.BLUE, S.PURPLE]):
        r = 420 - i * 34
        body += S.path(f"M{384 - r},700 A{r},{r} 0 0 1 {384 + r},700", "none", stroke=c, sw=34)
    body += S.cloud(90, 640, 200) + S.cloud(680, 650, 200)
    body += S.path("M0,700 Q200,620 400,700 Q600,620 768,690 L768,1160 L0,1160Z", S.GRASS)
    for x, y in [(90, 820), (680, 800), (200, 950), (560, 960)]:
        for k in range(5):
            a = math.radians(k * 72)
            body += S.circle(x + 12 * math.cos(a), y + 12 * math.sin(a), 9, S.PINK, sw=3)
        body += S.circle(x, y, 7, S.YELLOW, stroke=None)
    up = S.rect(0, -140, S.W, 140, "#bdf0ff", stroke=None) + S.cloud(380, -50, 150)
    over = ""
    for x, y in [(120, 1080), (420, 1110), (650, 1070)]:
        for k in range(5):
            a = math.radians(k * 72)
            over += S.circle(x + 12 * math.cos(a), y + 12 * math.sin(a), 9, S.PINK, sw=3)
        over += S.circle(x, y, 7, S.YELLOW, stroke=None)
    return S.backdrop(body, "", S.SQUEEZE_TALL, up, over)


def city():
    defs = S.linear_gradient("night", [(0, "#1b2a6b"), (1, "#6a4fc2")])
    body = S.rect(0, 0, S.W, S.H, "url(#night)", stroke=None)
    for i in range(40):
        x, y = (i * 197) % S.W, (i * 131) % 500
        body += S.sparkle(x, y, 6 + i % 3 * 3, S.WHITE)
    body += S.path("M560,120 A70,70 0 1 0 640,220 A56,56 0 1 1 560,120Z", "#fff2b0", sw=5)
    for i, (x, w, h, c) in enumerate([(0, 120, 420, "#3b3f7a"), (110, 100, 520, "#4a4f91"), (200, 140, 360, "#373b73"),
                                      (330, 110, 600, "#454a8c"), (430, 150, 440, "#3b3f7a"), (570, 90, 560, "#4a4f91"),
                                      (650, 130, 380, "#373b73")]):
        top = 900 - h
        body += S.rect(x, top, w, h + 140, c, sw=5)
        for yy in range(top + 30, 880, 60):
            for xx in range(x + 18, x + w - 20, 36):
                if (xx + yy + i) % 3:
                    body += S.rect(xx, yy, 18, 26, S.YELLOW, rx=3, stroke=None)
    body += S.rect(0, 900, S.W, 124, "#2a2d55", stroke=None)
    defs += S.linear_gradient("night_high", [(0, "#111c50"), (1, "#1b2a6b")])
    up = S.rect(0, -140, S.W, 140, "url(#night_high)", stroke=None)
    for i in range(10):
        up += S.sparkle((i * 173 + 40) % S.W, -20 - (i * 53) % 110, 6 + i % 3 * 3, S.WHITE)
    down = S.rect(0, 1024, S.W, 140, "#2a2d55", stroke=None)
    for x in range(20, S.W, 120):  # the lane marks of the street
        down += S.rect(x, 1070, 60, 10, "#f5e27a", rx=4, stroke=None)
    # the street goes over the feet of the houses, which run on past the bottom edge
    return S.backdrop(body, defs, S.SQUEEZE_TALL, up, down)


def space():
    body = S.rect(0, 0, S.W, S.H, "#150f3b", stroke=None)
    for i in range(60):
        x, y = (i * 233) % S.W, (i * 157) % S.H
        body += S.circle(x, y, 2 + i % 3, S.WHITE, stroke=None)
    body += S.circle(150, 200, 90, S.ORANGE, sw=6) + S.ellipse(150, 200, 150, 30, "none", stroke=S.YELLOW, sw=10)
    body += S.circle(640, 420, 60, S.TEAL, sw=6) + S.circle(620, 400, 14, S.lighten(S.TEAL), stroke=None)
    body += S.path("M0,860 Q384,740 768,860 L768,1160 L0,1160Z", S.GREY)
    for x, y, r in [(120, 920, 30), (420, 880, 22), (640, 950, 36)]:
        body += S.ellipse(x, y, r * 1.4, r * 0.6, S.darken(S.GREY), sw=4)
    body += S.group(S.rect(-18, -60, 36, 100, S.WHITE, rx=18) + S.poly([(-18, 20), (-38, 50), (-18, 40)], S.RED)
                    + S.poly([(18, 20), (38, 50), (18, 40)], S.RED) + S.circle(0, -20, 10, S.BLUE, sw=4),
                    "translate(560,180) rotate(30)")
    up = S.rect(0, -140, S.W, 140, "#150f3b", stroke=None)
    for i in range(14):
        up += S.circle((i * 211 + 30) % S.W, -10 - (i * 67) % 125, 2 + i % 3, S.WHITE, stroke=None)
    up += S.sparkle(300, -70, 12, S.YELLOW)
    over = ""
    for x, y, r in [(250, 1090, 26), (560, 1110, 20)]:
        over += S.ellipse(x, y, r * 1.4, r * 0.6, S.darken(S.GREY), sw=4)
    return S.backdrop(body, "", S.SQUEEZE_TALL, up, over)


def party():
    body = S.rect(0, 0, S.W, S.H, "#ffe3f1", stroke=None)
    for k in range(9):  # bunting
        x = k * 96
        body += S.poly([(x, 60), (x + 96, 60), (x + 48, 130)], [S.RED, S.YELLOW, S.BLUE, S.GREEN][k % 4], sw=4)
    body += S.path("M0,60 Q384,90 768,60", "none", sw=5)
    for x, y, c in [(100, 380, S.RED), (180, 300, S.BLUE), (620, 320, S.YELLOW), (690, 420, S.PURPLE), (560, 250, S.GREEN)]:
        body += S.path(f"M{x},{y + 60} Q{x - 20},{y + 160} {x + 10},{y + 260}", "none", sw=3)
        body += S.ellipse(x, y, 46, 58, c) + S.ellipse(x - 14, y - 20, 10, 16, S.WHITE, stroke=None, extra='opacity="0.6"')
    for i in range(40):
        x, y = (i * 211) % S.W, 150 + (i * 97) % 600
        body += S.rect(x, y, 12, 8, [S.RED, S.YELLOW, S.BLUE, S.GREEN, S.PINK][i % 5], stroke=None,
                       extra=f'transform="rotate({i * 37 % 90} {x} {y})"')
    body += S.rect(0, 800, S.W, 224, "#ffb3d1", stroke=None) + S.line(0, 800, S.W, 800, sw=6)
    up = S.rect(0, -140, S.W, 140, "#ffe3f1", stroke=None)
    for i in range(12):
        x, y = (i * 151 + 20) % S.W, -20 - (i * 41) % 110
        up += S.rect(x, y, 12, 8, [S.RED, S.YELLOW, S.BLUE, S.GREEN, S.PINK][i % 5], stroke=None,
                     extra=f'transform="rotate({i * 37 % 90} {x} {y})"')
    down = S.rect(0, 1024, S.W, 140, "#ffb3d1", stroke=None)
    for i in range(10):
        x, y = (i * 167 + 50) % S.W, 1040 + (i * 29) % 90
        down += S.rect(x, y, 12, 8, [S.RED, S.YELLOW, S.BLUE, S.GREEN, S.PINK][i % 5], stroke=None,
                       extra=f'transform="rotate({i * 53 % 90} {x} {y})"')
    return S.backdrop(body, "", S.SQUEEZE_TALL, up + down)


def frame():
    ox, oy, ow, oh = OPENING
    body = S.rect(6, 6, FRAME_W - 12, FRAME_H - 12, S.WHITE, rx=26, sw=8)
    body += S.rect(ox - 4, oy - 4, ow + 8, oh + 8, "#dde6ee", rx=6, sw=4)
    for i, y in enumerate(range(110, 700, 120)):  # a column of stars down the wide left edge
        body += S.star(ox / 2 + 3, y, 17, [S.YELLOW, S.PINK, S.BLUE][i % 3], sw=3.5)
    by = oy + oh + (FRAME_H - oy - oh) / 2
    body += S.text(FRAME_W / 2 + 10, by + 14, "Orvandel", 38, fill=S.PURPLE, stroke=None)
    body += S.heart(150, by, 14, S.RED, sw=3) + S.heart(FRAME_W - 120, by, 14, S.RED, sw=3)
    return S.svg(FRAME_W, FRAME_H, body)


def close_button():
    icon = S.path("M38,38 L72,72 M72,38 L38,72", "none", stroke=S.INK, sw=20) + S.path("M38,38 L72,72 M72,38 L38,72", "none", stroke=S.WHITE, sw=10)
    return S.round_button(110, S.RED, icon)


def edge_button(svg_text):
    """The camera and backdrop buttons stand 60 points from the right edge: drawn at 130, shown at 116
    (the view box keeps the drawing, the picture's size shrinks) so they are not cut by the edge."""
    return svg_text.replace('width="130" height="130"', 'width="116" height="116"', 1)


def camera_button():
    icon = (S.rect(30, 46, 70, 50, S.GREY, rx=10, sw=4) + S.rect(50, 36, 28, 14, S.GREY, rx=4, sw=4)
            + S.circle(65, 71, 17, "#5ec8ff", sw=4) + S.circle(60, 66, 5, S.WHITE, stroke=None) + S.circle(90, 56, 4, S.RED, stroke=None))
    return edge_button(S.round_button(130, S.PINK, icon))


def gallery_button():
    icon = (S.rect(30, 36, 70, 58, S.WHITE, rx=8, sw=4) + S.poly([(36, 88), (58, 60), (74, 78), (84, 68), (96, 88)], S.GREEN, sw=3)
            + S.circle(84, 52, 8, S.YELLOW, sw=3))
    return edge_button(S.round_button(130, S.TEAL, icon))


def generate():
    out = {f"PhotoView_{n}.png": fn() for n, fn in enumerate([beach, park, city, space, party], start=1)}
    out.update({"Frame.png": frame(), "FrameClose.png": close_button(), "PV_CameraBTN.png": camera_button(),
                "PV_GalleryBTN.png": gallery_button()})
    return out
