"""Level map: the island, seven level buttons and numbers, lock, tree, boats, home button."""
import math

from lib import character as C
from lib import style as S

BUTTONS = [(513, 146), (123, 317), (348, 427), (650, 528), (424, 646), (114, 568), (157, 806)]
LEVEL_COLOURS = [S.PURPLE, S.TEAL, S.BLUE, S.ORANGE, S.PINK, S.GREEN, S.RED]


def _river_y(x, off=0):
    # The boats sail along this line (game coordinates), from the top left off past the right edge.
    return 1050 - (x - 100) * 0.465 + off


def background():
    defs = S.radial_gradient("grass", [(0, "#a6eb6d"), (1, "#62c544")], 0.5, 0.6, 0.75)
    body = S.rect(0, 0, S.W, S.H, "#4fc3f7", stroke=None)
    # the island fills the screen below the river, and a far bank across it
    body += S.rect(0, 0, S.W, S.H, "url(#grass)", stroke=None)
    top = [(x, S.gy(_river_y(x, 70))) for x in range(-40, 840, 40)]
    bot = [(x, S.gy(_river_y(x, -70))) for x in range(840, -41, -40)]
    river = "M" + " L".join(f"{S.f(float(x))},{S.f(y + 10 * math.sin(x / 60))}" for x, y in top)
    river += " L" + " L".join(f"{S.f(float(x))},{S.f(y + 10 * math.sin(x / 50))}" for x, y in bot) + "Z"
    body += S.path(river, S.SAND, stroke=S.INK, sw=5, extra='transform="translate(0,-14)"')
    body += S.path(river, S.SAND, stroke=None, extra='transform="translate(0,14)"')
    body += S.path(river, "#4fc3f7", sw=5)
    for x in range(40, 760, 110):
        y = S.gy(_river_y(x)) + 12
        body += S.path(f"M{x - 22},{S.f(y)} q11,-10 22,0 t22,0", "none", stroke=S.WHITE, sw=5, extra='opacity="0.8"')
    # a winding dotted trail from level 1 to level 7
    pts = [(x, S.gy(y)) for x, y in BUTTONS]
    d = f"M{pts[0][0]},{pts[0][1]}"
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2 + 40
        d += f" Q{S.f(mx)},{S.f(my)} {x1},{y1}"
    body += S.path(d, "none", stroke="#d9a55b", sw=46) + S.path(d, "none", stroke=S.SAND, sw=34)
    body += S.path(d, "none", stroke=S.WHITE, sw=8, extra='stroke-dasharray="2 26" opacity="0.9"')
    # flowers and rocks so the grass is not empty
    for i, (x, y) in enumerate([(260, 980), (620, 960), (700, 420), (560, 700), (240, 650), (40, 820), (600, 260),
                                (300, 560), (60, 470), (720, 780), (470, 860), (200, 860)]):
        if i % 3 == 2:
            body += S.ellipse(x, y, 26, 16, S.GREY, sw=4) + S.ellipse(x - 6, y - 5, 10, 5, S.WHITE, stroke=None, extra='opacity="0.6"')
        else:
            col = [S.PINK, S.YELLOW][i % 2]
            for k in range(5):
                a = math.radians(k * 72)
                body += S.circle(x + 9 * math.cos(a), y + 9 * math.sin(a), 7, col, sw=2.5)
            body += S.circle(x, y, 5, S.ORANGE, stroke=None)
    # The bands above and below: the same grass, its gradient laid out in the screen's own
    # units so it runs on unbroken; the river already runs on past the top left corner.
    defs += ('<radialGradient id="far_grass" gradientUnits="userSpaceOnUse" cx="0" cy="0" r="1" '
             'gradientTransform="translate(384 614.4) scale(576 768)">'
             '<stop offset="0" stop-color="#a6eb6d"/><stop offset="1" stop-color="#62c544"/></radialGradient>')
    under = S.rect(0, -100, S.W, S.H + 200, "url(#far_grass)", stroke=None)
    over = ""
    for i, (x, y) in enumerate([(560, -40), (690, -70), (420, -66), (90, 1060), (330, 1085), (520, 1050), (700, 1080),
                                (230, 1050)]):
        over += (S.ellipse(x, y, 24, 15, S.GREY, sw=4) if i % 3 == 1 else _flower(x, y, [S.PINK, S.YELLOW][i % 2]))
    return S.backdrop(body, defs, S.SQUEEZE, under, over)


def _flower(x, y, col):
    out = "".join(S.circle(x + 9 * math.cos(math.radians(k * 72)), y + 9 * math.sin(math.radians(k * 72)), 7, col, sw=2.5)
                  for k in range(5))
    return out + S.circle(x, y, 5, S.ORANGE, stroke=None)


def _level_icon(k, cx, cy):
    """The picture of level k on its button."""
    if k == 0:  # morning routine: alarm clock
        return (S.circle(cx - 24, cy - 30, 12, S.YELLOW, sw=4) + S.circle(cx + 24, cy - 30, 12, S.YELLOW, sw=4)
                + S.circle(cx, cy, 34, S.WHITE, sw=5) + S.line(cx, cy, cx, cy - 20, sw=5) + S.line(cx, cy, cx + 14, cy + 6, sw=5))
    if k == 1:  # beard cleaning: soap bubbles
        return (S.rect(cx - 34, cy - 6, 50, 32, S.PINK, rx=10, sw=5) + S.circle(cx + 18, cy - 20, 16, "#dff6ff", sw=4)
                + S.circle(cx - 10, cy - 30, 11, "#dff6ff", sw=4) + S.circle(cx + 30, cy + 12, 9, "#dff6ff", sw=4))
    if k == 2:  # shaving: a razor
        return (S.group(S.rect(-8, -10, 16, 62, S.PURPLE, rx=7, sw=5) + S.rect(-30, -32, 60, 24, S.GREY, rx=6, sw=5)
                        + S.rect(-28, -38, 56, 8, S.WHITE, rx=3, sw=3), f"translate({cx},{cy}) rotate(25)"))
    if k == 3:  # waxing: a wax strip
        return (S.group(S.rect(-38, -16, 76, 32, S.YELLOW, rx=8, sw=5) + S.rect(-38, -16, 20, 32, S.ORANGE, rx=6, sw=5),
                        f"translate({cx},{cy}) rotate(-20)"))
    if k == 4:  # makeup: his face with glasses
        p = C.Place(cx, S.H - cy - 6, 0.17)
        return C.face(p) + C.hair(p, 1) + C.beard(p, 1) + C.glasses(p, 0)
    if k == 5:  # dress-up: a T-shirt
        return S.path(f"M{cx - 16},{cy - 30} Q{cx},{cy - 20} {cx + 16},{cy - 30} L{cx + 40},{cy - 16} L{cx + 30},{cy + 2} "
                      f"L{cx + 22},{cy - 2} L{cx + 22},{cy + 32} L{cx - 22},{cy + 32} L{cx - 22},{cy - 2} L{cx - 30},{cy + 2} "
                      f"L{cx - 40},{cy - 16}Z", S.RED, sw=5) + S.star(cx, cy + 10, 11, S.YELLOW, sw=3)
    # photo: a camera
    return (S.rect(cx - 38, cy - 22, 76, 50, S.GREY, rx=10, sw=5) + S.rect(cx - 14, cy - 32, 28, 14, S.GREY, rx=4, sw=4)
            + S.circle(cx, cy + 3, 17, "#5ec8ff", sw=5) + S.circle(cx - 5, cy - 2, 5, S.WHITE, stroke=None)
            + S.circle(cx + 27, cy - 12, 4, S.RED, stroke=None))


def level_button(k):
    # The map places the button by a point a quarter up from its bottom: the plaque stands on it.
    w, h = 150, 160
    col = LEVEL_COLOURS[k]
    body = S.ellipse(75, 132, 56, 18, "#3c8a2e", stroke=None, extra='opacity="0.5"')
    body += S.rect(67, 100, 16, 34, S.WOOD, rx=4, sw=4)
    body += S.circle(75, 70, 62, S.darken(col, 0.28))
    body += S.circle(75, 66, 55, col, stroke=None)
    body += S.circle(75, 66, 45, S.WHITE, stroke=None, extra='opacity="0.9"')
    body += _level_icon(k, 75, 66)
    return S.svg(w, h, body)


def number(n):
    w, h = 64, 70
    body = S.star(32, 36, 31, S.YELLOW, sw=4, inner=0.62)
    body += S.text(32, 49, str(n), 34, fill=S.WHITE, sw=6)
    return S.svg(w, h, body)


def lock():
    w, h = 70, 80
    body = S.path("M20,38 L20,26 Q20,8 35,8 Q50,8 50,26 L50,38", "none", stroke=S.INK, sw=14)
    body += S.path("M20,38 L20,26 Q20,8 35,8 Q50,8 50,26 L50,38", "none", stroke=S.GREY, sw=7)
    body += S.rect(10, 36, 50, 38, S.YELLOW, rx=9) + S.circle(35, 52, 6, S.INK, stroke=None) + S.rect(32, 54, 6, 12, S.INK, rx=2, stroke=None)
    return S.svg(w, h, body)


def tree():
    # Planted at (0.75, 0.25) of the picture: the trunk foot, with its shadow spreading left. The
    # canopy's outline reaches 48 right of and 130 above that foot, which sets the picture's size.
    w, h = 200, 180
    bx, by = 150, 135
    body = S.ellipse(bx - 20, by + 8, 44, 12, "#3c8a2e", stroke=None, extra='opacity="0.5"')
    body += S.rect(bx - 9, by - 50, 18, 54, S.WOOD, rx=5, sw=4)
    body += S.blob_outline([(bx, by - 80, 30), (bx - 24, by - 62, 24), (bx + 22, by - 60, 22), (bx - 8, by - 104, 22)], "#3fae49", sw=4)
    body += S.circle(bx - 10, by - 90, 8, S.WHITE, stroke=None, extra='opacity="0.35"')
    body += S.circle(bx + 12, by - 66, 5, S.RED, sw=2) + S.circle(bx - 22, by - 58, 5, S.RED, sw=2)
    return S.svg(w, h, body)


def boat(n):
    w, h = 150, 120
    hull = S.path("M10,80 L140,80 Q128,112 100,112 L46,112 Q20,112 10,80Z", [S.RED, S.YELLOW][n - 1])
    mast = S.line(75, 14, 75, 82, sw=6)
    sail = S.poly([(80, 16), (80, 72), (130, 72)], S.WHITE, sw=5) + S.poly([(70, 26), (70, 72), (30, 72)], [S.BLUE, S.PINK][n - 1], sw=5)
    flag = S.poly([(75, 6), (98, 12), (75, 18)], S.ORANGE, sw=3)
    return S.svg(w, h, sail + mast + flag + hull + S.circle(46, 94, 6, S.WHITE, sw=3) + S.circle(100, 94, 6, S.WHITE, sw=3))


def home():
    icon = S.poly([(30, 66), (65, 34), (100, 66)], S.RED, sw=5) + S.rect(40, 62, 50, 36, S.WHITE, sw=5)
    icon += S.rect(58, 74, 16, 24, S.WOOD, rx=3, sw=4)
    return S.round_button(130, S.TEAL, icon)


def generate():
    out = {"Background_Map.png": background(), "LS_lock.png": lock(), "Tree.png": tree(), "home.png": home()}
    for k in range(7):
        out[f"Map_{k + 1}.png"] = level_button(k)
        out[f"Number_{k + 1}.png"] = number(k + 1)
    for n in (1, 2):
        out[f"Boat{n}.png"] = boat(n)
    return out
