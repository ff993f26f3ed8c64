"""The one Orvandel client: every picture of him is drawn from this file.

He is a round-faced man with big friendly eyes, a round nose, thick eyebrows, a bushy brown
beard and bushy brown hair, drawn flat with bold dark outlines (lib/style.py).

Placement
---------
Everything is drawn in one "face frame": origin at the face centre (between the eyes and the
nose), units of one design point at scale 1, y pointing down (SVG). `Place(cx, cy, s)` puts
that origin at the GAME point (cx, cy) (origin bottom left, as the screens place sprites) on a
768 x 1024 full-screen picture and scales by s. Pass the same Place to every function and the
parts line up (face, hair, beard, glasses, sticker, body, outfit, shoes).

Face frame landmarks (scale 1):
  eyes (+-70, -35), eye size 72 x 84      brows y -82, x from +-40 to +-105
  nose (0, 12) r 30                       mouth centre (0, 100), 84 wide
  head top (bald) y -210, sides x +-150   ears (+-152, -10)
  hair from the head top up to y -330     hairline at y -150 in the middle
  beard: sideburns y -40 at x +-150, chin tip (0, 255), mouth opening y 80..130
  sticker spot (0, -128) (forehead)       neck y 120..300, shoulders y 290 (x +-210)
  chest centre (0, 530)                   waist y 820, knees y 1250, soles y 1810

Placement per screen (GAME coordinates of the face centre, scale):
  PLACES["beard"]    (390, 600) 1.0   beard cleaning, beard shaving, makeup ("Makeup_*"):
                                       eyebrow hairs of shaving at y 674..689 sit on the brows,
                                       foam spots 358..728 cover beard and forehead, beard
                                       pieces 373..554 lie on the beard, leaves and the upper
                                       brush targets (768..902) in the hair, glasses burst at
                                       the eyes (640), beard burst 456 on the beard, hair 802.
  PLACES["morning"]  (392, 552) 0.53  morning routine: closed eyes at (392, 571), mouth (392, 497)
  PLACES["dressup"]  (400, 850) 0.42  dress-up and photo ("Dressup_*"): hair burst 931, glasses
                                       871, sticker 900, beard 812, dress 629 (chest), shoes 117
  PLACES["main"]     (380, 420) 0.85  title screen: scissors (240, 705) over the hair, spray
                                       (281, 552) at the left temple, razor (176, 523) beside the
                                       left cheek, buttons at x 600 to his right
  PLACES["splash"]   (384, 540) 0.72  splash / loading card (title above, loading frames at y 312)
  PLACES["wax"]      (415, 1233) 1.15 body waxing: head above the top edge, torso filling
                                       x 170..660, y 290..900 (strips 414..851, powder box
                                       (247, 477) 300 x 300 on the chest)

API (all return SVG text; `p` is a Place):
  face(p, expression="smile", eyes="open", brows=True)
        head, ears, eyes, nose, mouth, eyebrows. expression: "smile" (open grin), "calm"
        (closed smile), "surprised", "ouch", "sleepy". eyes: "open", "closed", "wink".
  hair(p, style=1)        styles 1..10 (1 = his own bushy brown hair); 0 draws nothing
  beard(p, style=1, dirty=False)
                          styles 1..10 (1 = his own bushy beard); dirty adds mud and crumbs
  stubble(p)              the shaved-down beard area (dots), for under a beard
  glasses(p, style)       styles 0..9
  sticker(p, style)       styles 0..9, on the forehead
  body(p, chest_hair=False, clothes="vest", bare_feet=True)
                          neck, torso, arms, hands, legs, feet. clothes: "vest" (white vest and
                          striped shorts), "tee" (a plain teal T-shirt), "none" (bare torso)
  outfit(p, style)        styles 1..10, drawn over body and beard (the neckline stays below
                          the beard tip)
  shoes(p, style)         styles 1..10
  character(p, hair=1, beard=1, glasses=None, sticker=None, outfit=None, shoes=None,
            body=True, expression="smile", eyes="open", dirty=False, clothes="vest")
                          the whole man in the right order
  stray_hair(x, y, s=1, angle=0, colour=HAIR)   one wiry hair (SVG coordinates)
  landmark(p, name)       GAME (x, y) of a landmark: "eye_l", "eye_r", "brow_l", "brow_r",
                          "nose", "mouth", "chin", "hair", "beard", "sticker", "chest", "feet"
  HAIR_COLOURS, BEARD_COLOURS, OUTFIT_COLOURS: the colours of the styles (thumbnails, icons)
"""
import math

from lib import style as S

H = S.H
HAIR = S.HAIR_BROWN


class Place:
    def __init__(self, cx, cy, s=1.0):
        self.cx, self.cy, self.s = cx, cy, s

    def transform(self):
        return f"translate({S.f(float(self.cx))},{S.f(float(H - self.cy))}) scale({S.f(float(self.s))})"

    def sw(self, px=S.OUTLINE):
        """An outline width that reads as bold at this scale without swamping small pictures."""
        return px * math.sqrt(self.s) / self.s

    def at(self, x, y):
        """Game point of face-frame point (x, y)."""
        return (self.cx + x * self.s, self.cy - y * self.s)

    def svg_at(self, x, y):
        return (self.cx + x * self.s, H - self.cy + y * self.s)


PLACES = {
    "beard": Place(390, 600, 1.0),
    "makeup": Place(390, 600, 1.0),
    "morning": Place(392, 552, 0.53),
    "dressup": Place(400, 850, 0.42),
    "photo": Place(400, 850, 0.42),
    "main": Place(380, 420, 0.85),
    "splash": Place(384, 540, 0.72),
    "wax": Place(415, 1233, 1.15),
}

LANDMARKS = {
    "eye_l": (-70, -35), "eye_r": (70, -35), "brow_l": (-72, -86), "brow_r": (72, -86),
    "nose": (0, 12), "mouth": (0, 100), "chin": (0, 240), "hair": (0, -230), "beard": (0, 150),
    "sticker": (0, -128), "chest": (0, 530), "feet": (0, 1760),
}


def landmark(p, name):
    return p.at(*LANDMARKS[name])


_ids = [0]


def _uid(prefix):
    _ids[0] += 1
    return f"{prefix}{_ids[0]}"


def _g(p, body):
    return f'<g transform="{p.transform()}">{body}</g>'


def _pts(points):
    return " ".join(f"{S.f(float(x))},{S.f(float(y))}" for x, y in points)


def _resample(points, step, closed=False):
    pts = list(points) + ([points[0]] if closed else [])
    out = [pts[0]]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        d = math.hypot(x1 - x0, y1 - y0)
        n = max(1, round(d / step))
        for i in range(1, n + 1):
            out.append((x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n))
    return out[:-1] if closed else out


def _bumpy(points, bump):
    """Quadratic path segments through points, each bulging by `bump` to the left of travel."""
    d = ""
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        dx, dy = x1 - x0, y1 - y0
        ln = math.hypot(dx, dy) or 1
        qx, qy = (x0 + x1) / 2 + dy / ln * bump, (y0 + y1) / 2 - dx / ln * bump
        d += f" Q{S.f(qx)},{S.f(qy)} {S.f(float(x1))},{S.f(float(y1))}"
    return d


def _smooth(points):
    """Catmull-Rom through points as cubic segments (path text without the leading M)."""
    d = ""
    n = len(points)
    for i in range(n - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{S.f(c1[0])},{S.f(c1[1])} {S.f(c2[0])},{S.f(c2[1])} {S.f(float(p2[0]))},{S.f(float(p2[1]))}"
    return d


def _mirror(points):
    return [(-x, y) for x, y in reversed(points)]


# ----------------------------------------------------------------------------------- face

def _eye(x, y, sw, state, look=(0, 4)):
    if state == "closed":
        return (S.path(f"M{x - 34},{y + 2} Q{x},{y + 26} {x + 34},{y + 2}", "none", sw=sw * 1.3)
                + S.line(x - 30, y + 8, x - 40, y + 16, sw=sw * 0.8) + S.line(x + 30, y + 8, x + 40, y + 16, sw=sw * 0.8))
    out = S.ellipse(x, y, 36, 42, S.WHITE, sw=sw)
    px, py = x + look[0], y + look[1]
    out += S.circle(px, py, 21, S.EYE, stroke=None)
    out += S.circle(px, py, 10, "#120c08", stroke=None)
    out += S.circle(px - 8, py - 9, 7, S.WHITE, stroke=None) + S.circle(px + 7, py + 8, 3.5, S.WHITE, stroke=None)
    return out


def _brow(side, y, sw, colour, raise_=0, tilt=0):
    x0, x1 = 40 * side, 105 * side
    yy = y - raise_
    return (S.path(f"M{x1},{yy + 6 + tilt} Q{(x0 + x1) / 2},{yy - 14} {x0},{yy + 2 - tilt}", "none",
                   stroke=S.INK, sw=19 + sw)
            + S.path(f"M{x1},{yy + 6 + tilt} Q{(x0 + x1) / 2},{yy - 14} {x0},{yy + 2 - tilt}", "none",
                     stroke=colour, sw=19))


def _mouth(expression, sw):
    if expression == "calm":
        return S.path("M-38,92 Q0,122 38,92", "none", sw=sw * 1.2)
    if expression == "surprised":
        return S.ellipse(0, 104, 20, 24, "#8c2f39", sw=sw) + S.ellipse(0, 114, 11, 8, "#ff8a8a", stroke=None)
    if expression == "ouch":
        return (S.path("M-44,100 L-26,90 L-10,104 L8,90 L26,104 L44,92 L44,112 L-44,112Z", "#8c2f39", sw=sw)
                + S.rect(-36, 96, 72, 8, S.WHITE, stroke=None))
    if expression == "sleepy":
        return S.path("M-22,102 Q0,112 22,102", "none", sw=sw * 1.2)
    # smile: a big open grin with teeth and tongue
    return (S.path("M-46,84 Q0,90 46,84 Q40,134 0,134 Q-40,134 -46,84Z", "#8c2f39", sw=sw)
            + S.path("M-40,88 Q0,94 40,88 L38,98 Q0,104 -38,98Z", S.WHITE, stroke=None)
            + S.path("M-22,124 Q0,108 22,124 Q12,133 0,133 Q-12,133 -22,124Z", "#ff7b8a", stroke=None))


def face(p, expression="smile", eyes="open", brows=True, brow_colour=HAIR):
    sw = p.sw()
    out = ""
    # ears behind the head
    for side in (-1, 1):
        out += S.ellipse(152 * side, -10, 28, 40, S.SKIN, sw=sw)
        out += S.path(f"M{150 * side},{-30} Q{164 * side},{-10} {150 * side},{12}", "none", stroke=S.SKIN_SHADE, sw=7)
    out += S.ellipse(0, -20, 150, 190, S.SKIN, sw=sw)
    out += S.ellipse(0, 136, 76, 20, S.SKIN_SHADE, stroke=None, extra='opacity="0.3"')
    # cheeks
    for side in (-1, 1):
        out += S.ellipse(102 * side, 32, 24, 14, S.CHEEK, stroke=None, extra='opacity="0.55"')
    left = "closed" if eyes in ("closed",) else "open"
    right = "closed" if eyes in ("closed", "wink") else "open"
    if expression == "ouch":
        for side in (-1, 1):
            x = 70 * side
            out += S.path(f"M{x - 30 * side},-55 L{x + 26 * side},-35 L{x - 30 * side},-15", "none", sw=sw * 1.4)
    else:
        out += _eye(-70, -35, sw, left) + _eye(70, -35, sw, right)
    if brows:
        r = 14 if expression == "surprised" else 0
        t = -8 if expression == "ouch" else 0
        out += _brow(-1, -86, sw, brow_colour, r, t) + _brow(1, -86, sw, brow_colour, r, t)
    # round nose with a shine
    out += S.circle(0, 12, 30, S.NOSE, sw=sw) + S.ellipse(-9, 2, 10, 7, S.WHITE, stroke=None, extra='opacity="0.7"')
    out += _mouth(expression, sw)
    return _g(p, out)


# ----------------------------------------------------------------------------------- hair

HAIR_COLOURS = ["", HAIR, "#ff8a2a", "#ff4fa3", "#2b2b3a", "#4a2f1c", "#ffd34d", "#d9482b", "#6b3f1f", "#c9ced6", "#7b5cff"]


def _hair_cap(top=-330, line=-150, side_y=-30, width=158):
    """Outline points of a cap of hair sitting on the head, left side up over to right side."""
    pts = [(-width, side_y), (-width - 6, -120), (-140, -230), (-90, top + 40), (0, top), (90, top + 40),
           (140, -230), (width + 6, -120), (width, side_y)]
    inner = [(128, side_y), (132, -100), (100, line + 18), (40, line), (0, line - 4), (-40, line),
             (-100, line + 18), (-132, -100)]
    return pts, inner


def _hair_style(n, sw):
    c = HAIR_COLOURS[n]
    dk = S.darken(c, 0.3)
    if n == 1:  # his own bushy hair: a cloud of curls
        circles = [(-150, -95, 40), (-150, -150, 48), (-120, -215, 60), (-60, -262, 66), (10, -278, 70),
                   (78, -262, 64), (128, -212, 58), (152, -150, 48), (150, -95, 40), (-80, -190, 60),
                   (0, -210, 66), (80, -190, 60), (-30, -175, 40), (40, -175, 40)]
        out = S.blob_outline(circles, c, sw=sw)
        for x, y in [(-110, -220), (-30, -250), (55, -240), (115, -180), (-140, -140), (140, -120)]:
            out += S.path(f"M{x - 18},{y + 8} Q{x},{y - 14} {x + 18},{y + 6}", "none", stroke=dk, sw=8)
        return out
    if n == 2:  # spiky
        pts = [(-156, -40), (-166, -110)]
        for k in range(9):
            a0 = math.radians(200 + k * 17.5)
            a1 = math.radians(200 + k * 17.5 + 8.75)
            pts.append((170 * math.cos(a0), -60 + 190 * math.sin(a0)))
            if k < 8:
                pts.append((250 * math.cos(a1), -70 + 280 * math.sin(a1)))
        pts += [(166, -110), (156, -40), (128, -60), (100, -140), (0, -152), (-100, -140), (-128, -60)]
        return S.poly(pts, c, sw=sw) + S.path("M-60,-190 L-36,-250 M40,-190 L58,-250", "none", stroke=dk, sw=8)
    if n == 3:  # mohawk on a shaved head
        out = S.path("M-140,-120 Q0,-225 140,-120 Q120,-170 0,-205 Q-120,-170 -140,-120Z", S.darken(S.SKIN, 0.18),
                     stroke=None, extra='opacity="0.6"')
        spikes = [(-42, -190), (-58, -300), (-20, -250), (-10, -380), (14, -262), (40, -340), (44, -240),
                  (78, -280), (50, -190)]
        out += S.path("M" + " L".join(_pts([q]) for q in spikes) + " Q0,-170 -42,-190Z", c, sw=sw)
        out += S.path("M-30,-200 L-10,-330 M20,-205 L38,-300", "none", stroke="#ffe066", sw=10)
        return out
    if n == 4:  # round afro
        circles = [(0, -215, 150)] + [(150 * math.cos(math.radians(a)) * 1.05, -215 + 150 * math.sin(math.radians(a)), 46)
                                      for a in range(150, 391, 24)]
        circles = [q for q in circles if q[1] < -60]
        out = S.blob_outline(circles + [(-150, -90, 36), (150, -90, 36)], c, sw=sw)
        out += S.path("M-60,-150 Q0,-175 60,-150", "none", stroke=c, sw=40)
        for x, y in [(-80, -260), (0, -300), (80, -250), (-120, -180), (110, -170), (-30, -220), (40, -200)]:
            out += S.circle(x, y, 12, "none", stroke="#555570", sw=6)
        return out
    if n == 5:  # pompadour
        d = ("M-156,-40 L-160,-150 Q-150,-260 -60,-300 Q40,-360 150,-300 Q200,-260 160,-220 Q175,-150 156,-40 "
             "L130,-60 Q130,-140 90,-160 Q40,-175 -10,-160 Q-80,-170 -120,-140 Q-132,-100 -128,-60Z")
        out = S.path(d, c, sw=sw)
        out += S.path("M-80,-280 Q20,-330 130,-285 M-100,-230 Q0,-280 120,-235", "none", stroke=S.lighten(c, 0.35), sw=10)
        return out
    if n == 6:  # bowl cut
        d = ("M-160,-50 L-164,-150 Q-150,-300 0,-310 Q150,-300 164,-150 L160,-50 L128,-50 L126,-130 "
             "L90,-150 L50,-135 L15,-152 L-20,-136 L-55,-152 L-90,-136 L-126,-130 L-128,-50Z")
        out = S.path(d, c, sw=sw)
        out += S.path("M-110,-240 Q0,-290 110,-240", "none", stroke=S.lighten(c, 0.4), sw=14)
        return out
    if n == 7:  # long wavy hair to the shoulders
        d = ("M-128,-60 Q-130,-150 -60,-165 Q20,-175 80,-160 Q130,-140 128,-60 Q150,40 140,120 Q160,200 200,240 "
             "Q230,160 200,60 Q210,-40 190,-150 Q150,-310 0,-310 Q-150,-310 -190,-150 Q-210,-40 -200,60 "
             "Q-230,160 -200,240 Q-160,200 -140,120 Q-150,40 -128,-60Z")
        out = S.path(d, c, sw=sw)
        out += S.path("M-175,-60 Q-190,60 -175,180 M175,-60 Q190,60 175,180 M-60,-250 Q0,-280 60,-250",
                      "none", stroke=S.darken(c, 0.25), sw=9)
        return out
    if n == 8:  # slick sides and a top bun
        out = S.circle(0, -330, 70, c, sw=sw) + S.path("M-40,-330 Q0,-360 40,-330", "none", stroke=S.lighten(c, 0.3), sw=9)
        d = ("M-156,-50 L-160,-150 Q-140,-290 0,-296 Q140,-290 160,-150 L156,-50 L128,-60 Q126,-145 0,-160 "
             "Q-126,-145 -128,-60Z")
        out += S.path(d, c, sw=sw)
        out += S.path("M-120,-200 Q0,-260 120,-200 M-130,-150 Q0,-230 130,-150", "none", stroke=S.lighten(c, 0.3), sw=8)
        out += S.rect(-40, -282, 80, 22, S.RED, rx=10, sw=sw * 0.8)
        return out
    if n == 9:  # neat side part
        d = ("M-156,-50 L-162,-160 Q-150,-300 -30,-305 Q130,-310 162,-170 L156,-50 L130,-60 Q132,-140 90,-170 "
             "Q-40,-180 -90,-210 Q-100,-150 -128,-120 L-128,-60Z")
        out = S.path(d, c, sw=sw)
        out += S.path("M-90,-210 Q-70,-260 -40,-300", "none", stroke=S.darken(c, 0.35), sw=8)
        out += S.path("M-20,-200 Q60,-240 140,-190 M0,-240 Q70,-280 130,-240", "none", stroke=S.WHITE, sw=8,
                      extra='opacity="0.7"')
        return out
    # 10: rainbow curls
    cols = [S.RED, S.ORANGE, S.YELLOW, S.GREEN, S.BLUE, S.PURPLE, S.PINK]
    circles = [(-150, -100, 42), (-140, -175, 52), (-95, -240, 58), (-30, -280, 62), (40, -282, 62),
               (100, -240, 58), (145, -175, 52), (152, -100, 42), (-60, -200, 60), (10, -215, 60), (70, -200, 60)]
    out = "".join(S.circle(x, y, r + sw, S.INK, stroke=None) for x, y, r in circles)
    for i, (x, y, r) in enumerate(circles):
        out += S.circle(x, y, r, cols[i % len(cols)], stroke=None)
        out += S.circle(x, y, r * 0.45, "none", stroke=S.WHITE, sw=6, extra='opacity="0.5"')
    return out


def hair(p, style=1):
    if not style:
        return ""
    return _g(p, _hair_style(style, p.sw()))


# ---------------------------------------------------------------------------------- beard

BEARD_COLOURS = ["", S.BEARD_BROWN, "#eef1f5", "#2b2b3a", "#e0662a", "#1f1f28", "#6b3f1f", "#f2c94c", "#a5462a", "#3d2a1e", "#39a0ff"]

# his own beard: outer edge from the left sideburn down round the chin and up the right
_OUTER = [(-150, -45), (-162, 20), (-156, 95), (-130, 170), (-80, 228), (0, 258), (80, 228), (130, 170),
          (156, 95), (162, 20), (150, -45)]
_INNER = [(128, -45), (120, 15), (102, 60), (66, 128), (0, 146), (-66, 128), (-102, 60), (-120, 15), (-128, -45)]


def _moustache(c, sw, width=1.0, curl=False):
    w = 78 * width
    if curl:
        d = (f"M0,56 Q-40,40 -{w},66 Q-{w + 40},70 -{w + 40},40 Q-{w + 30},30 -{w + 20},44 Q-{w - 10},92 -20,82 Q0,76 20,82 "
             f"Q{w - 10},92 {w + 20},44 Q{w + 30},30 {w + 40},40 Q{w + 40},70 {w},66 Q40,40 0,56Z")
    else:
        d = (f"M0,50 Q-36,34 -{w - 20},48 Q-{w + 6},58 -{w},80 Q-50,96 -14,84 Q0,80 14,84 Q50,96 {w},80 "
             f"Q{w + 6},58 {w - 20},48 Q36,34 0,50Z")
    return S.path(d, c, sw=sw) + S.path("M-30,60 Q-44,70 -56,72 M30,60 Q44,70 56,72", "none", stroke=S.darken(c, 0.3), sw=6)


def _full_beard(c, sw, outer=_OUTER, inner=_INNER, bump=-13, step=34):
    """Path data of a beard band: a bumpy outer edge and a gently waved edge along the face."""
    ring = _resample(outer, step)
    inn = _resample(inner, step)
    return (f"M{S.f(float(ring[0][0]))},{S.f(float(ring[0][1]))}" + _bumpy(ring, bump)
            + f" L{S.f(float(inn[0][0]))},{S.f(float(inn[0][1]))}" + _bumpy(inn, -5) + "Z")


def _beard_texture(c, pts):
    dk = S.darken(c, 0.28)
    return "".join(S.path(f"M{x - 14},{y - 6} Q{x},{y + 12} {x + 14},{y - 6}", "none", stroke=dk, sw=7) for x, y in pts)


_TEX = [(-130, 40), (-118, 120), (-70, 190), (0, 210), (70, 190), (118, 120), (130, 40), (-30, 175), (40, 170)]


def _beard_style(n, sw, cid):
    c = BEARD_COLOURS[n]
    if n == 1:
        d = _full_beard(c, sw)
        return S.path(d, c, sw=sw) + _beard_texture(c, _TEX) + _moustache(c, sw), d
    if n == 2:  # long pointed wizard beard
        outer = [(-150, -45), (-160, 30), (-150, 120), (-110, 230), (-50, 340), (0, 430), (50, 340), (110, 230),
                 (150, 120), (160, 30), (150, -45)]
        d = _full_beard(c, sw, outer, _INNER, -11, 36)
        tex = [(-100, 120), (-60, 220), (0, 300), (60, 220), (100, 120), (0, 220), (-20, 370), (20, 380)]
        return S.path(d, c, sw=sw) + _beard_texture("#aab4c2", tex) + _moustache(c, sw), d
    if n == 3:  # goatee
        d = "M-40,128 Q-50,190 0,236 Q50,190 40,128 Q0,146 -40,128Z"
        return S.path(d, c, sw=sw) + _moustache(c, sw, 0.8), d
    if n == 4:  # round curly beard
        circles = [(140 * math.cos(math.radians(a)), 80 + 150 * math.sin(math.radians(a)), 44) for a in range(-20, 201, 20)]
        circles += [(-150, -10, 36), (150, -10, 36), (-150, -40, 30), (150, -40, 30)]
        circles += [(-84, 165, 36), (84, 165, 36)]
        out = S.blob_outline(circles, c, sw=sw)
        out += "".join(S.circle(x, y, 14, "none", stroke=S.darken(c, 0.25), sw=6) for x, y, _ in circles[1:-7:2])
        d = "M-190,-60 L190,-60 L190,300 L-190,300Z"
        return out + _moustache(c, sw), d
    if n == 5:  # short boxed beard
        outer = [(-150, -45), (-154, 40), (-138, 130), (-90, 190), (0, 206), (90, 190), (138, 130), (154, 40), (150, -45)]
        inner = [(132, -45), (124, 20), (102, 70), (66, 128), (0, 144), (-66, 128), (-102, 70), (-124, 20), (-132, -45)]
        d = _full_beard(c, sw, outer, inner, -4, 40)
        out = S.path(d, c, sw=sw) + _moustache(c, sw, 0.9)
        out += "".join(S.circle(x, y, 4, "#55556a", stroke=None) for x, y in [(-130, 40), (-110, 110), (-60, 165), (0, 180), (60, 165), (110, 110), (130, 40)])
        return out, d
    if n == 6:  # curly handlebar moustache and a soul patch
        d = "M-14,138 Q0,168 14,138 Q0,146 -14,138Z"
        return S.path("M-16,136 Q0,176 16,136Z", c, sw=sw) + _moustache(c, sw, 0.9, curl=True), d
    if n == 7:  # braided viking beard
        d = _full_beard(c, sw, [(-150, -45), (-160, 30), (-150, 110), (-120, 180), (-70, 222), (0, 240), (70, 222),
                                (120, 180), (150, 110), (160, 30), (150, -45)], _INNER, -10, 36)
        out = S.path(d, c, sw=sw)
        for side in (-1, 1):
            x = 45 * side
            for i in range(4):
                out += S.ellipse(x, 250 + i * 34, 22, 20, c, sw=sw)
            out += S.rect(x - 20, 380, 40, 22, "#4aa3ff", rx=8, sw=sw * 0.8)
        return out + _beard_texture(c, _TEX[:7]) + _moustache(c, sw), d
    if n == 8:  # mutton chops joined by a moustache, bare chin
        d = ("M-150,-45 L-128,-45 Q-124,40 -96,70 Q-60,66 -40,64 Q-50,100 -92,128 Q-150,110 -160,40Z "
             "M150,-45 L128,-45 Q124,40 96,70 Q60,66 40,64 Q50,100 92,128 Q150,110 160,40Z")
        return S.path(d, c, sw=sw) + _moustache(c, sw), d
    if n == 9:  # forked beard
        outer = [(-150, -45), (-160, 30), (-150, 120), (-110, 210), (-70, 320), (-20, 250), (0, 230), (20, 250),
                 (70, 320), (110, 210), (150, 120), (160, 30), (150, -45)]
        d = _full_beard(c, sw, outer, _INNER, -9, 34)
        return S.path(d, c, sw=sw) + _beard_texture(c, _TEX[:7]) + _moustache(c, sw), d
    # 10: a bright blue party beard with stars
    d = _full_beard(c, sw)
    out = S.path(d, c, sw=sw) + _moustache(c, sw)
    for x, y, r in [(-120, 60, 18), (-60, 190, 16), (40, 200, 20), (120, 100, 18), (0, 230, 12)]:
        out += S.star(x, y, r, S.YELLOW, sw=sw * 0.6)
    return out, d


def beard(p, style=1, dirty=False):
    if not style:
        return ""
    sw = p.sw()
    cid = _uid("beardclip")
    out, clip_d = _beard_style(style, sw, cid)
    if dirty:
        mud = ""
        for x, y, r in [(-120, 60, 30), (-70, 180, 36), (30, 210, 30), (110, 120, 34), (140, 10, 24),
                        (-140, -10, 22), (70, 160, 20), (-20, 170, 18)]:
            mud += S.ellipse(x, y, r * 1.2, r * 0.8, "#6e4f25", stroke=None, extra='opacity="0.85"')
            mud += S.circle(x + r * 0.4, y - r * 0.3, r * 0.25, "#9c7a3a", stroke=None)
        for x, y in [(-90, 110), (20, 230), (100, 60), (-40, 210), (125, 170)]:  # crumbs
            mud += S.rect(x, y, 12, 9, "#e8c170", rx=3, stroke=S.INK, sw=2.5)
        defs = f'<clipPath id="{cid}"><path d="{clip_d}"/></clipPath>'
        out += f'<defs>{defs}</defs><g clip-path="url(#{cid})">{mud}</g>'
    return _g(p, out)


def stubble(p):
    """Shaved beard area: a soft shadow and dots, for under a beard that gets cut away."""
    d = _full_beard(S.BEARD_BROWN, p.sw())
    out = S.path(d, S.SKIN_SHADE, stroke=None, extra='opacity="0.6"')
    dots = ""
    for x, y in S.sunflower(80, 140, cy=100):
        if y < -30 or (abs(x) < 60 and 60 < y < 140):
            continue
        dots += S.circle(x, y, 3.2, "#6b4a2b", stroke=None)
    return _g(p, out + dots)


def stray_hair(x, y, s=1.0, angle=0, colour=HAIR):
    return (f'<g transform="translate({S.f(float(x))},{S.f(float(y))}) rotate({S.f(float(angle))}) scale({S.f(float(s))})">'
            + S.path("M0,20 Q-8,6 4,-6 Q12,-16 2,-26", "none", stroke=S.INK, sw=9)
            + S.path("M0,20 Q-8,6 4,-6 Q12,-16 2,-26", "none", stroke=colour, sw=4) + "</g>")


# -------------------------------------------------------------------------------- glasses

GLASS_COLOURS = [S.INK, S.PINK, S.RED, "#c9a227", S.BLUE, S.ORANGE, "#c9a227", S.WHITE, S.PURPLE, S.GREEN]


def _glasses_style(n, sw):
    c = GLASS_COLOURS[n]
    arms = S.path("M-112,-45 L-150,-40 M112,-45 L150,-40", "none", stroke=S.INK, sw=sw * 2.2) + \
        S.path("M-112,-45 L-150,-40 M112,-45 L150,-40", "none", stroke=c, sw=sw * 0.9)
    glass = 'opacity="0.35"'
    if n == 0:  # round
        out = arms + "".join(S.circle(70 * s, -35, 44, "#bfe8ff", sw=sw * 2.2, extra=glass) for s in (-1, 1))
        out += "".join(S.circle(70 * s, -35, 44, "none", stroke=c, sw=sw * 1.6) for s in (-1, 1))
        return out + S.path("M-27,-40 Q0,-56 27,-40", "none", stroke=c, sw=sw * 1.6)
    if n == 1:  # stars
        out = arms + "".join(S.star(70 * s, -38, 62, c, sw=sw, inner=0.55) for s in (-1, 1))
        out += "".join(S.circle(70 * s, -35, 28, "#2b2b3a", sw=sw * 0.6, extra='opacity="0.8"') for s in (-1, 1))
        return out + S.rect(-20, -52, 40, 12, c, rx=6, sw=sw * 0.7)
    if n == 2:  # hearts
        out = arms + "".join(S.heart(70 * s, -38, 50, c, sw=sw) for s in (-1, 1))
        out += "".join(S.heart(70 * s, -38, 30, "#ffd0dc", stroke=None) for s in (-1, 1))
        return out + S.rect(-22, -50, 44, 10, c, rx=5, sw=sw * 0.7)
    if n == 3:  # aviator sunglasses
        lens = "M{a},-70 Q{b},-72 {e},-62 Q{f},-30 {g},-2 Q{h},6 {i},-12 Q{j},-40 {a},-70Z"
        out = arms
        for s in (-1, 1):
            pts = [20, 70, 118, 118, 100, 70, 38, 22]
            a, b, e, fx, g, h, i, j = (v * s for v in pts)
            out += S.path(lens.format(a=a, b=b, e=e, f=fx, g=g, h=h, i=i, j=j), "#2a3b4d", sw=sw)
            out += S.path(f"M{40 * s},-58 Q{70 * s},-62 {96 * s},-54", "none", stroke=S.WHITE, sw=6, extra='opacity="0.6"')
        return out + S.path("M-20,-64 Q0,-72 20,-64", "none", stroke=c, sw=sw * 1.2)
    if n == 4:  # square
        out = arms + "".join(S.rect(70 * s - 46, -78, 92, 82, "#bfe8ff", rx=14, sw=sw * 2.2, extra=glass) for s in (-1, 1))
        out += "".join(S.rect(70 * s - 46, -78, 92, 82, "none", rx=14, stroke=c, sw=sw * 1.8) for s in (-1, 1))
        return out + S.line(-24, -46, 24, -46, stroke=c, sw=sw * 1.8)
    if n == 5:  # ski goggles with a strap
        out = S.rect(-170, -58, 340, 30, "#3b3b4f", rx=12, sw=sw)
        out += S.rect(-130, -90, 260, 104, c, rx=48, sw=sw)
        out += S.rect(-112, -76, 224, 76, "#7fd1ff", rx=36, sw=sw * 0.7)
        out += S.path("M-90,-60 Q-20,-74 60,-60", "none", stroke=S.WHITE, sw=10, extra='opacity="0.7"')
        return out
    if n == 6:  # monocle with a chain
        out = S.circle(70, -35, 46, "#d8f2ff", sw=sw * 2, extra='opacity="0.5"')
        out += S.circle(70, -35, 46, "none", stroke=c, sw=sw * 1.6)
        out += S.path("M110,-12 Q140,60 120,140", "none", stroke=c, sw=sw * 0.9, extra='stroke-dasharray="8 6"')
        return out
    if n == 7:  # 3D glasses
        out = S.path("M-150,-40 L-120,-40 M150,-40 L120,-40", "none", stroke=S.INK, sw=sw * 2)
        out += S.rect(-124, -80, 248, 88, S.WHITE, rx=12, sw=sw)
        out += S.rect(-110, -68, 90, 62, "#ff3b3b", rx=10, sw=sw * 0.6, extra='opacity="0.85"')
        out += S.rect(20, -68, 90, 62, "#2fb5ff", rx=10, sw=sw * 0.6, extra='opacity="0.85"')
        return out
    if n == 8:  # cat-eye
        out = arms
        for s in (-1, 1):
            d = (f"M{22 * s},-40 Q{30 * s},-78 {80 * s},-72 Q{120 * s},-72 {135 * s},-96 Q{130 * s},-50 {114 * s},-26 "
                 f"Q{90 * s},6 {55 * s},0 Q{22 * s},-6 {22 * s},-40Z")
            out += S.path(d, c, sw=sw)
            out += S.ellipse(72 * s, -36, 34, 28, "#e9dcff", sw=sw * 0.6)
            out += S.circle(120 * s, -72, 6, S.WHITE, stroke=None)
        return out + S.path("M-24,-44 Q0,-56 24,-44", "none", stroke=c, sw=sw * 1.6)
    # 9: flowers
    out = arms
    for s in (-1, 1):
        cx = 70 * s
        for k in range(6):
            a = math.radians(k * 60)
            out += S.circle(cx + 38 * math.cos(a), -35 + 38 * math.sin(a), 22, [S.PINK, S.YELLOW][k % 2], sw=sw * 0.8)
        out += S.circle(cx, -35, 32, "#fff7c2", sw=sw * 0.8)
    return out + S.rect(-20, -46, 40, 12, c, rx=6, sw=sw * 0.7)


def glasses(p, style=0):
    return _g(p, _glasses_style(style, p.sw()))


# -------------------------------------------------------------------------------- sticker

STICKER_COLOURS = [S.YELLOW, S.RED, S.BLUE, S.YELLOW, S.ORANGE, S.PINK, "#ffe680", S.PURPLE, S.GREEN, S.TEAL]


def sticker_shape(n, cx, cy, r, sw):
    """Sticker n drawn at (cx, cy) with radius r (also used for thumbnails and icons)."""
    c = STICKER_COLOURS[n]
    if n == 0:
        return S.star(cx, cy, r, c, sw=sw)
    if n == 1:
        return S.heart(cx, cy, r * 0.95, c, sw=sw)
    if n == 2:  # rainbow
        out = ""
        for i, col in enumerate([S.RED, S.ORANGE, S.YELLOW, S.GREEN, S.BLUE]):
            rr = r * (1 - i * 0.16)
            out += S.path(f"M{cx - rr},{cy + r * 0.3} A{rr},{rr} 0 0 1 {cx + rr},{cy + r * 0.3}", "none", stroke=col, sw=r * 0.17)
        return S.path(f"M{cx - r - sw},{cy + r * 0.3} A{r + sw},{r + sw} 0 0 1 {cx + r + sw},{cy + r * 0.3}", "none",
                      stroke=S.INK, sw=sw) + out
    if n == 3:  # smiley
        return (S.circle(cx, cy, r, c, sw=sw) + S.circle(cx - r * 0.35, cy - r * 0.2, r * 0.12, S.INK, stroke=None)
                + S.circle(cx + r * 0.35, cy - r * 0.2, r * 0.12, S.INK, stroke=None)
                + S.path(f"M{cx - r * 0.5},{cy + r * 0.2} Q{cx},{cy + r * 0.75} {cx + r * 0.5},{cy + r * 0.2}", "none", sw=sw))
    if n == 4:  # lightning bolt
        pts = [(cx + 0.2 * r, cy - r), (cx - 0.55 * r, cy + 0.15 * r), (cx - 0.05 * r, cy + 0.15 * r),
               (cx - 0.25 * r, cy + r), (cx + 0.6 * r, cy - 0.2 * r), (cx + 0.08 * r, cy - 0.2 * r)]
        return S.poly(pts, c, sw=sw)
    if n == 5:  # flower
        out = ""
        for k in range(5):
            a = math.radians(k * 72 - 90)
            out += S.circle(cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a), r * 0.42, c, sw=sw)
        return out + S.circle(cx, cy, r * 0.35, S.YELLOW, sw=sw)
    if n == 6:  # moon
        return S.path(f"M{cx + r * 0.2},{cy - r} A{r},{r} 0 1 0 {cx + r * 0.9},{cy + r * 0.45} "
                      f"A{r * 0.78},{r * 0.78} 0 1 1 {cx + r * 0.2},{cy - r}Z", c, sw=sw)
    if n == 7:  # butterfly
        out = ""
        for s in (-1, 1):
            out += S.ellipse(cx + s * r * 0.5, cy - r * 0.3, r * 0.5, r * 0.55, c, sw=sw)
            out += S.ellipse(cx + s * r * 0.42, cy + r * 0.45, r * 0.36, r * 0.38, S.PINK, sw=sw)
        return out + S.ellipse(cx, cy, r * 0.12, r * 0.7, S.INK, stroke=None)
    if n == 8:  # clover
        out = "".join(S.heart(cx + dx * r * 0.45, cy + dy * r * 0.45, r * 0.5, c, sw=sw) for dx, dy in [(0, -1), (-1, 0.2), (1, 0.2)])
        return out + S.path(f"M{cx},{cy + r * 0.2} Q{cx + r * 0.1},{cy + r * 0.7} {cx + r * 0.4},{cy + r}", "none", stroke=S.INK, sw=sw)
    # 9: diamond gem
    pts = [(cx - r * 0.8, cy - r * 0.35), (cx - r * 0.4, cy - r * 0.8), (cx + r * 0.4, cy - r * 0.8),
           (cx + r * 0.8, cy - r * 0.35), (cx, cy + r)]
    return (S.poly(pts, c, sw=sw) + S.path(f"M{cx - r * 0.8},{cy - r * 0.35} L{cx + r * 0.8},{cy - r * 0.35} "
                                           f"M{cx - r * 0.2},{cy - r * 0.35} L{cx},{cy + r} L{cx + r * 0.2},{cy - r * 0.35}",
                                           "none", stroke=S.INK, sw=sw * 0.6))


def sticker(p, style=0):
    sx, sy = LANDMARKS["sticker"]
    return _g(p, sticker_shape(style, sx, sy, 30, p.sw() * 0.8))


# ----------------------------------------------------------------------------------- body

def _arm_shapes(side):
    """Outline of an arm from the shoulder down, a little away from the body."""
    s = side
    return (f"M{150 * s},320 Q{235 * s},300 {258 * s},380 L{300 * s},900 Q{300 * s},950 {250 * s},950 "
            f"Q{222 * s},950 {218 * s},900 L{180 * s},470Z")


_TORSO = "M-200,330 Q-210,300 -150,290 L150,290 Q210,300 200,330 L215,720 Q222,860 150,880 L-150,880 Q-222,860 -215,720Z"
_LEGS = ("M-165,840 L-150,1680 Q-150,1720 -100,1720 L-60,1720 Q-25,1720 -22,1680 L-10,1040 L10,1040 L22,1680 "
         "Q25,1720 60,1720 L100,1720 Q150,1720 150,1680 L165,840Z")


def body(p, chest_hair=False, clothes="vest", bare_feet=True):
    sw = p.sw()
    out = ""
    # neck under the head
    out += S.rect(-58, 110, 116, 200, S.SKIN, rx=30, sw=sw)
    # the shade under the chin stays inside the neck's outline
    out += S.rect(-58 + sw / 2, 200, 116 - sw, 40, S.SKIN_SHADE, stroke=None, extra='opacity="0.5"')
    # legs and feet
    out += S.path(_LEGS, S.SKIN, sw=sw)
    if bare_feet:
        for s in (-1, 1):
            out += S.ellipse(88 * s, 1745, 90, 50, S.SKIN, sw=sw)
            for k in range(4):
                out += S.circle(88 * s + s * (30 + k * 18) * -1 + s * 60, 1712, 10, S.SKIN, sw=sw * 0.6)
    # arms and hands
    for s in (-1, 1):
        out += S.path(_arm_shapes(s), S.SKIN, sw=sw)
        out += S.circle(262 * s, 975, 52, S.SKIN, sw=sw)
        out += S.ellipse(222 * s, 948, 22, 30, S.SKIN, sw=sw * 0.8)
    out += S.path(_TORSO, S.SKIN, sw=sw)
    out += S.path("M-60,300 Q0,360 60,300", "none", stroke=S.SKIN_SHADE, sw=10)
    if chest_hair:
        for x, y in [(-80, 420), (-40, 470), (0, 430), (40, 470), (80, 420), (-60, 540), (0, 520), (60, 540),
                     (-20, 600), (30, 610), (0, 690), (-10, 760)]:
            out += stray_hair(x, y, 1.3, (x * 7) % 50 - 25, S.HAIR_BROWN)
    out += S.circle(0, 760, 8, S.SKIN_SHADE, stroke=None)
    if clothes == "vest":
        out += S.path("M-150,300 L-110,300 Q-90,420 0,430 Q90,420 110,300 L150,300 Q200,320 200,360 L212,720 "
                      "Q222,860 150,880 L-150,880 Q-222,860 -212,720 L-200,360 Q-200,320 -150,300Z", S.WHITE, sw=sw)
        out += S.path("M-172,820 L172,820 L178,1080 L20,1080 L0,1000 L-20,1080 L-178,1080Z", S.SKY, sw=sw)
        for x in (-120, -60, 60, 120):
            out += S.line(x, 830, x, 1070, stroke=S.BLUE, sw=10)
    elif clothes == "tee":
        out += S.path("M-150,290 Q-90,360 0,360 Q90,360 150,290 Q220,300 265,380 L285,560 L210,580 L212,720 "
                      "Q222,860 150,880 L-150,880 Q-222,860 -212,720 L-210,580 L-285,560 L-265,380 Q-220,300 -150,290Z",
                      S.TEAL, sw=sw)
        out += S.path("M-90,320 Q0,380 90,320", "none", stroke=S.darken(S.TEAL, 0.25), sw=12)
    return _g(p, out)


# -------------------------------------------------------------------------------- outfits

OUTFIT_COLOURS = ["", S.BLUE, S.NAVY, S.RED, "#2e8b57", S.YELLOW, S.PURPLE, "#1f1f28", S.ORANGE, S.PINK, S.TEAL]


def _top(c, sleeves="short", neck="round"):
    """Torso with sleeves; the neckline dips so the beard tip lies on it."""
    sl = {"short": 580, "long": 930, "none": 0}[sleeves]
    if sl:
        d = (f"M-150,290 Q-80,330 0,345 Q80,330 150,290 Q225,298 262,380 L{'300' if sl > 700 else '285'},{sl} "
             f"L{'214' if sl > 700 else '208'},{sl + 15} L212,720 Q222,860 150,880 L-150,880 Q-222,860 -212,720 "
             f"L{'-214' if sl > 700 else '-208'},{sl + 15} L{'-300' if sl > 700 else '-285'},{sl} L-262,380 "
             f"Q-225,298 -150,290Z")
    else:
        d = ("M-150,290 L-110,290 Q-90,420 0,430 Q90,420 110,290 L150,290 Q200,320 200,360 L212,720 "
             "Q222,860 150,880 L-150,880 Q-222,860 -212,720 L-200,360 Q-200,320 -150,290Z")
    return d


def _trousers(c, sw, length=1600, flare=False):
    w = 175 if flare else 168
    d = (f"M-172,800 L172,800 L{w},{length} Q{w},{length + 20} 150,{length + 20} L36,{length + 20} "
         f"Q20,{length + 20} 18,{length} L8,1040 L-8,1040 L-18,{length} Q-20,{length + 20} -36,{length + 20} "
         f"L-150,{length + 20} Q-{w},{length + 20} -{w},{length}Z")
    return S.path(d, c, sw=sw)


def _outfit_style(n, sw):
    c = OUTFIT_COLOURS[n]
    if n == 1:  # blue tee and jeans
        out = _trousers("#3d5a99", sw)
        out += S.path("M-10,1040 L-8,1300 M140,830 L150,1000", "none", stroke="#6f8cd1", sw=8)
        out += S.path(_top(c), c, sw=sw)
        out += S.star(0, 560, 70, S.YELLOW, sw=sw)
        return out
    if n == 2:  # suit with tie
        out = _trousers(c, sw)
        out += S.path(_top(c, "long"), c, sw=sw)
        out += S.path("M-100,300 L0,620 L100,300 Q0,345 -100,300Z", S.WHITE, sw=sw)
        out += S.path("M0,350 L-26,390 L-14,600 L0,640 L14,600 L26,390Z", S.RED, sw=sw)
        out += S.path("M-100,300 L-40,520 L-120,470 M100,300 L40,520 L120,470", "none", sw=sw)
        out += "".join(S.circle(0, y, 10, S.YELLOW, sw=sw * 0.6) for y in (700, 780))
        return out
    if n == 3:  # striped sailor top and white trousers
        out = _trousers(S.WHITE, sw, flare=True)
        out += S.path(_top(S.WHITE, "short"), S.WHITE, sw=sw)
        for y in range(420, 880, 70):
            out += S.rect(-210, y, 420, 30, c, stroke=None)
        out += S.path(_top(S.WHITE, "short"), "none", sw=sw)
        out += S.path("M-150,290 L-60,460 L0,400 L60,460 L150,290 Q80,330 0,345 Q-80,330 -150,290Z", S.NAVY, sw=sw)
        return out
    if n == 4:  # lumberjack plaid and brown trousers
        out = _trousers("#6b4a2b", sw)
        out += S.path(_top(c, "long"), c, sw=sw)
        cid = _uid("plaid")
        grid = "".join(S.rect(x, 280, 40, 700, "#b3202a", stroke=None, extra='opacity="0.7"') for x in range(-300, 300, 110))
        grid += "".join(S.rect(-320, y, 640, 34, "#1f1f28", stroke=None, extra='opacity="0.45"') for y in range(320, 960, 110))
        out += f'<defs><clipPath id="{cid}"><path d="{_top(c, "long")}"/></clipPath></defs><g clip-path="url(#{cid})">{grid}</g>'
        out += S.path(_top(c, "long"), "none", sw=sw)
        out += "".join(S.circle(0, y, 10, S.WHITE, sw=sw * 0.6) for y in (450, 560, 670, 780))
        return out
    if n == 5:  # yellow raincoat
        out = _trousers("#3d5a99", sw)
        d = ("M-150,290 Q-80,330 0,345 Q80,330 150,290 Q225,298 262,380 L300,930 L214,945 L230,1120 L-230,1120 "
             "L-214,945 L-300,930 L-262,380 Q-225,298 -150,290Z")
        out += S.path(d, c, sw=sw)
        out += S.line(0, 350, 0, 1110, sw=sw)
        out += "".join(S.rect(-40, y, 80, 18, S.darken(c, 0.2), rx=9, sw=sw * 0.6) for y in (470, 600, 730, 860))
        return out
    if n == 6:  # superhero suit with cape
        out = S.path("M-150,290 L150,290 L260,1300 Q0,1360 -260,1300Z", S.RED, sw=sw)
        out += _trousers(c, sw)
        out += S.path(_top(c, "long"), c, sw=sw)
        out += S.path("M-90,470 L90,470 L120,530 L0,680 L-120,530Z", S.YELLOW, sw=sw)
        out += S.star(0, 548, 36, S.RED, sw=sw * 0.7)
        out += S.rect(-180, 800, 360, 40, S.YELLOW, rx=10, sw=sw)
        return out
    if n == 7:  # tuxedo
        out = _trousers(c, sw)
        out += S.path(_top(c, "long"), c, sw=sw)
        out += S.path("M-90,300 L0,720 L90,300 Q0,345 -90,300Z", S.WHITE, sw=sw)
        out += S.path("M0,370 L-60,340 L-60,400Z M0,370 L60,340 L60,400Z", S.RED, sw=sw * 0.8)
        out += "".join(S.circle(0, y, 8, S.INK, stroke=None) for y in (460, 540, 620))
        out += S.path("M-90,300 L-30,560 M90,300 L30,560", "none", sw=sw)
        return out
    if n == 8:  # flower shirt and shorts
        out = _trousers(S.TEAL, sw, length=1150)
        out += S.path(_top(c, "short"), c, sw=sw)
        for x, y in [(-130, 450), (60, 420), (-40, 600), (130, 640), (-150, 760), (40, 790), (230, 450), (-230, 450)]:
            for k in range(5):
                a = math.radians(k * 72)
                out += S.circle(x + 22 * math.cos(a), y + 22 * math.sin(a), 16, S.WHITE, stroke=None)
            out += S.circle(x, y, 12, S.YELLOW, stroke=None)
        out += S.path(_top(c, "short"), "none", sw=sw)
        return out
    if n == 9:  # overalls over a pink shirt
        out = _trousers(S.BLUE, sw)
        out += S.path(_top(c, "short"), c, sw=sw)
        out += S.path("M-150,560 L150,560 L172,860 L-172,860Z", S.BLUE, sw=sw)
        out += S.path("M-130,560 L-120,300 L-80,300 L-80,560 M130,560 L120,300 L80,300 L80,560", S.BLUE, sw=sw)
        out += S.rect(-60, 620, 120, 90, S.lighten(S.BLUE, 0.25), rx=10, sw=sw)
        out += "".join(S.circle(x, 580, 12, S.YELLOW, sw=sw * 0.6) for x in (-100, 100))
        return out
    # 10: football kit with a number
    out = _trousers(S.WHITE, sw, length=1120)
    out += S.path(_top(c, "short"), c, sw=sw)
    out += S.rect(-212, 400, 424, 40, S.WHITE, stroke=None, extra='opacity="0.85"')
    out += S.path(_top(c, "short"), "none", sw=sw)
    out += S.text(0, 700, "7", 220, fill=S.WHITE, sw=sw * 1.6)
    for s in (-1, 1):  # long socks
        out += S.rect(s * 95 - 55, 1300, 110, 380, c, rx=14, sw=sw)
    return out


def outfit(p, style=1):
    return _g(p, _outfit_style(style, p.sw()))


# ---------------------------------------------------------------------------------- shoes

SHOE_COLOURS = ["", S.RED, "#7a4a24", "#d9a066", S.YELLOW, "#ff4f6d", S.GREEN, S.WHITE, "#1f1f28", S.PINK, S.PURPLE]


def shoe_shape(n, side, sw):
    """One shoe n for the foot on `side` (-1 left, 1 right), sole around y 1790."""
    c = SHOE_COLOURS[n]
    x = 88 * side
    o = 30 * side  # toes point outwards
    if n == 1:  # sneakers
        return (S.path(f"M{x - 70},1790 Q{x - 78},1720 {x - 40},1700 L{x + 20},1700 Q{x + o + 60},1710 {x + o + 80},1760 "
                       f"L{x + o + 82},1790Z", c, sw=sw)
                + S.rect(x - 78, 1782, 164 + abs(o) * 0 + 0, 24, S.WHITE, rx=10, sw=sw)
                + S.path(f"M{x - 20},1712 L{x + 20},1728 M{x - 24},1730 L{x + 16},1746", "none", stroke=S.WHITE, sw=7))
    if n == 2:  # boots
        return (S.path(f"M{x - 62},1560 L{x + 50},1560 L{x + 52},1700 Q{x + o + 92},1720 {x + o + 92},1790 L{x - 70},1790Z", c, sw=sw)
                + S.rect(x - 66, 1560, 120, 30, S.darken(c, 0.3), rx=8, sw=sw * 0.8)
                + S.rect(x - 74, 1784, 170, 20, S.INK, rx=6, stroke=None))
    if n == 3:  # sandals
        return (S.rect(x - 76, 1770, 160, 26, c, rx=12, sw=sw)
                + S.path(f"M{x - 56},1772 Q{x},1700 {x + 60},1772", "none", stroke=S.darken(c, 0.35), sw=sw * 2.4)
                + "".join(S.circle(x + o * 0.8 + k * 16 * side, 1744, 9, S.SKIN, sw=sw * 0.5) for k in range(3)))
    if n == 4:  # rain boots
        return (S.path(f"M{x - 60},1480 L{x + 56},1480 L{x + 56},1710 Q{x + o + 96},1730 {x + o + 94},1792 L{x - 66},1792Z", c, sw=sw)
                + S.path(f"M{x - 30},1520 L{x - 30},1680", "none", stroke=S.WHITE, sw=10, extra='opacity="0.7"'))
    if n == 5:  # clown shoes
        return (S.ellipse(x + o * 1.6, 1760, 120, 46, c, sw=sw)
                + S.circle(x + o * 1.6 + 60 * side, 1740, 18, S.WHITE, stroke=None, extra='opacity="0.6"')
                + S.circle(x - 10 * side, 1716, 18, S.YELLOW, sw=sw * 0.8))
    if n == 6:  # high-tops with a star
        return (S.path(f"M{x - 62},1620 L{x + 40},1620 L{x + 46},1710 Q{x + o + 84},1716 {x + o + 86},1790 L{x - 70},1790Z", c, sw=sw)
                + S.rect(x - 76, 1780, 176 + 0, 22, S.WHITE, rx=10, sw=sw)
                + S.star(x - 12, 1680, 26, S.WHITE, sw=sw * 0.6))
    if n == 7:  # white tennis shoes with blue stripes
        return (S.path(f"M{x - 70},1790 Q{x - 76},1716 {x - 30},1706 L{x + 20},1706 Q{x + o + 60},1716 {x + o + 82},1790Z", c, sw=sw)
                + S.path(f"M{x - 30},1730 L{x + 10},1760 M{x - 10},1724 L{x + 30},1756", "none", stroke=S.BLUE, sw=9)
                + S.rect(x - 76, 1786, 170, 16, S.GREY, rx=6, sw=sw * 0.6))
    if n == 8:  # shiny black shoes
        return (S.path(f"M{x - 68},1794 Q{x - 72},1730 {x - 36},1722 L{x + 16},1722 Q{x + o + 70},1730 {x + o + 80},1794Z", c, sw=sw)
                + S.ellipse(x + o * 0.6, 1744, 28, 8, S.WHITE, stroke=None, extra='opacity="0.6"'))
    if n == 9:  # bunny slippers
        return (S.ellipse(x + o * 0.6, 1756, 96, 44, c, sw=sw)
                + "".join(S.ellipse(x + o * 0.6 + dx * side, 1690, 16, 44, c, sw=sw) for dx in (-18, 24))
                + S.circle(x + o * 0.6 + 40 * side, 1744, 8, S.INK, stroke=None)
                + S.circle(x + o * 0.6 + 70 * side, 1760, 9, S.RED, stroke=None))
    # 10: roller skates
    return (S.path(f"M{x - 60},1610 L{x + 46},1610 L{x + 50},1700 Q{x + o + 84},1706 {x + o + 84},1752 L{x - 66},1752Z", c, sw=sw)
            + S.rect(x - 74, 1750, 170, 22, S.GREY, rx=8, sw=sw)
            + "".join(S.circle(x - 44 + k * 44 + o * 0.4, 1790, 20, S.YELLOW, sw=sw) for k in range(3)))


def shoes(p, style=1):
    sw = p.sw()
    return _g(p, shoe_shape(style, -1, sw) + shoe_shape(style, 1, sw))


# ------------------------------------------------------------------------------ the whole

def character(p, hair=1, beard=1, glasses=None, sticker=None, outfit=None, shoes=None, body=True,
              expression="smile", eyes="open", dirty=False, clothes="vest"):
    g = globals()
    out = g["body"](p, clothes=clothes, bare_feet=shoes is None) if body else ""
    out += face(p, expression, eyes)
    out += g["hair"](p, hair)
    out += g["beard"](p, beard, dirty)
    if glasses is not None:
        out += g["glasses"](p, glasses)
    if sticker is not None:
        out += g["sticker"](p, sticker)
    if shoes is not None:
        out += g["shoes"](p, shoes)
    if outfit is not None:
        out += g["outfit"](p, outfit)
    return out
