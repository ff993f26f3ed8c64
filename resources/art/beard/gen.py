"""Beard cleaning screen: backdrop, mirror frame, the client with his beard, dirt, leaves, the
tray tools, soap foam and the intro card. Shared pieces (tray, shower, foam, masks) live in
lib/grooming.py; the man himself comes from lib/character.py at PLACES["beard"].

Fit (game points): face centre (390, 600); the beard pictures are cropped around (386, 453.1),
where the screen places them, so they lie exactly on the full-screen character."""
import math

from lib import character as C
from lib import grooming as g
from lib import style as S

P = C.PLACES["beard"]
BEARD_POS = (386, 453.1)
BEARD_BOX = (380, 440)
# Mud on the beard and in the hair: splats at the brush targets they hide (game points).
BEARD_MUD = [(290.15, 498.02), (318.11, 424.14), (457.88, 491.03), (262, 560), (500, 560), (385, 395)]
HAIR_MUD = [(348.06, 811.51), (350.06, 854.44), (425.93, 877.4), (420.94, 843.46), (517.78, 800.53),
            (506.8, 768.58), (314.11, 829.48)]


def cape(p):
    """A striped barber cape over his shoulders, tied at the neck."""
    sw = p.sw()
    d = "M-95,250 Q0,300 95,250 Q250,300 330,640 L-330,640 Q-250,300 -95,250Z"
    out = S.path(d, S.PURPLE, sw=sw)
    for x in (-180, -90, 0, 90, 180):
        out += S.path(f"M{x * 0.35},290 L{x},640", "none", stroke=S.lighten(S.PURPLE, 0.45), sw=18)
    out += S.path(d, "none", sw=sw)
    out += S.path("M-80,262 Q0,300 80,262", "none", stroke=S.WHITE, sw=22) + S.path("M-80,262 Q0,300 80,262", "none", sw=3)
    return f'<g transform="{p.transform()}">{out}</g>'


def character_picture():
    body = C.body(P, clothes="tee") + cape(P) + C.face(P, "smile") + C.hair(P, 1)
    return S.screen(body)


def stubble_beard(p):
    """His beard cropped short: a brown shadow with dots, moustache shadow included."""
    d = C._full_beard(S.BEARD_BROWN, p.sw())
    out = S.path(d, S.BEARD_BROWN, stroke=None, extra='opacity="0.45"')
    out += S.path("M0,52 Q-40,38 -70,52 Q-82,70 -66,80 Q-30,88 0,80 Q30,88 66,80 Q82,70 70,52 Q40,38 0,52Z",
                  S.BEARD_BROWN, stroke=None, extra='opacity="0.5"')
    dots = ""
    for x, y in S.sunflower(150, 175, cy=90):
        dots += f'<circle cx="{S.f(x)}" cy="{S.f(y)}" r="3" fill="#5a3a1e"/>'
    # Kept inside the head: a short beard does not hang below the chin.
    clip = (f'<clipPath id="stb"><path d="{d}"/></clipPath>'
            '<clipPath id="head"><ellipse cx="0" cy="-14" rx="146" ry="188"/></clipPath>')
    return (f'<defs>{clip}</defs><g transform="{p.transform()}"><g clip-path="url(#head)">{out}'
            f'<g clip-path="url(#stb)">{dots}</g></g></g>')


def splat(x, y, r, seed):
    """One mud splat at the GAME point (x, y), in full-screen SVG coordinates."""
    import random
    rnd = random.Random(seed)
    cs = [(x, g.sy(y), r)]
    for _ in range(5):
        a = rnd.uniform(0, 2 * math.pi)
        cs.append((x + math.cos(a) * r * 0.8, g.sy(y) + math.sin(a) * r * 0.7, r * rnd.uniform(0.35, 0.6)))
    out = S.blob_outline(cs, g.MUD, stroke=g.MUD_DARK, sw=4)
    out += S.circle(x - r * 0.3, g.sy(y) - r * 0.3, r * 0.25, S.lighten(g.MUD, 0.25), stroke=None)
    for _ in range(2):
        a = rnd.uniform(0, 2 * math.pi)
        out += S.circle(x + math.cos(a) * r * 1.5, g.sy(y) + math.sin(a) * r * 1.4, r * 0.16, g.MUD, stroke=g.MUD_DARK, sw=2)
    return out


def dirt(n):
    if n == 1:  # on the beard, around the mouth
        body = "".join(splat(x, y, 30, i) for i, (x, y) in enumerate(BEARD_MUD))
        return g.crop(383, 455.09, 360, 330, body)
    if n == 2:  # a smear on the nose bridge, between the eyes
        return g.crop(398.97, 644.78, 60, 50, splat(396, 646, 13, 9))
    body = "".join(splat(x, y, 34, 20 + i) for i, (x, y) in enumerate(HAIR_MUD))
    return g.crop(418.94, 807.51, 320, 220, body)


def backdrop():
    """'BeardView_Bg2.png': a cheerful washroom: sunny wall, tiles, a window and a shelf."""
    b = S.rect(0, 0, 768, 1024, "#fff1c9", stroke=None)
    for x in range(0, 768, 64):
        b += S.rect(x, 0, 32, 560, "#ffe7a8", stroke=None)
    b += S.rect(0, 560, 768, 464, g.TILE, stroke=None)
    for y in range(560, 1024, 56):
        b += S.line(0, y, 768, y, stroke=g.TILE_LINE, sw=3)
    for y in range(560, 1024, 56):
        off = 0 if (y // 56) % 2 == 0 else 28
        for x in range(off, 768, 56):
            b += S.line(x, y, x, y + 56, stroke=g.TILE_LINE, sw=3)
    b += S.rect(-10, 548, 788, 22, S.WHITE, rx=6)
    # window, top left
    b += S.rect(46, 90, 150, 190, S.SKY, rx=14) + S.circle(150, 140, 26, S.YELLOW)
    b += S.cloud(96, 200, 70)
    b += S.line(121, 92, 121, 278, sw=6) + S.line(48, 185, 194, 185, sw=6)
    # shelf with bottles, right
    b += S.rect(580, 330, 170, 18, S.WOOD, rx=6)
    for i, (c, hgt) in enumerate([(S.PINK, 70), (S.GREEN, 90), (S.ORANGE, 60)]):
        x = 596 + i * 50
        b += S.rect(x, 330 - hgt, 38, hgt, c, rx=10) + S.rect(x + 10, 318 - hgt, 18, 16, S.WHITE, rx=4)
    # a towel on a hook, left, lower
    b += S.circle(100, 420, 9, S.GREY) + S.path("M56,430 L144,430 L150,600 L50,600Z", S.RED)
    for y in (470, 520, 570):
        b += S.line(54, y, 146, y, stroke=S.WHITE, sw=8)
    b += S.rect(620, 420, 100, 130, S.WHITE, rx=50) + S.circle(670, 470, 28, S.PINK)  # a round sponge sign
    # above: more of the striped wall and a lamp; below: more tiles
    up = S.rect(0, -100, 768, 100, "#fff1c9", stroke=None)
    for x in range(0, 768, 64):
        up += S.rect(x, -100, 32, 100, "#ffe7a8", stroke=None)
    up += S.line(384, -100, 384, -62, sw=5) + S.path("M344,-30 Q344,-66 384,-66 Q424,-66 424,-30Z", S.TEAL, sw=5)
    up += S.ellipse(384, -28, 14, 8, S.YELLOW, sw=4)
    down = S.rect(0, 1024, 768, 100, g.TILE, stroke=None)
    for y in range(1064, 1140, 56):
        down += S.line(0, y, 768, y, stroke=g.TILE_LINE, sw=3)
        off = 0 if (y // 56) % 2 == 0 else 28
        for x in range(off, 768, 56):
            down += S.line(x, y, x, y + 56, stroke=g.TILE_LINE, sw=3)
    return S.backdrop(b, "", S.SQUEEZE, up + down)


def mirror_frame():
    """'BeardView_Bg.png': the edge of the big mirror he sits in front of, with bulbs along the
    top. Clear wherever he, the foam, the hair and the tools are."""
    wood = S.WOOD
    b = S.rect(-20, -20, 808, 86, wood, rx=20)
    for x in range(60, 768, 108):
        b += S.circle(x, 34, 20, S.YELLOW) + S.circle(x - 6, 28, 6, S.WHITE, stroke=None)
    b += S.rect(-20, 40, 56, 790, wood, rx=16) + S.rect(732, 40, 56, 790, wood, rx=16)
    for y in (160, 380, 600):
        b += S.circle(14, y, 11, S.YELLOW) + S.circle(754, y, 11, S.YELLOW)
    # taller only: the wall above the frame and the floor below are the washroom behind
    return S.backdrop(b)


def story_card():
    """'Story.png': the intro card: he comes back from a muddy walk in the woods, leaves in his
    hair, and holds out the three tools he will need."""
    b = S.rect(0, 0, 768, 1024, "#7fd3ff", stroke=None)
    for i in range(16):
        a = math.radians(i * 22.5)
        b += S.poly([(384, 470), (384 + 900 * math.cos(a), 470 + 900 * math.sin(a)),
                     (384 + 900 * math.cos(a + 0.2), 470 + 900 * math.sin(a + 0.2))], "#a6e2ff", stroke=None)
    b += S.rect(40, 40, 688, 944, "none", rx=40, sw=10)
    p = C.Place(384, 560, 0.95)
    b += C.body(p, clothes="tee") + C.face(p, "surprised") + C.hair(p, 1) + C.beard(p, 1, dirty=True)
    for i, (x, y, a) in enumerate([(-110, -280, -20), (20, -300, 30), (120, -240, 60), (-140, -180, -60)]):
        gx, gy = p.svg_at(x, y)
        b += f'<g transform="translate({S.f(gx - 45)},{S.f(gy - 40)})">{leaf_body(i + 1)}</g>'
    b += S.text(384, 140, "Oh no, muddy beard!", 58, fill=S.YELLOW)
    for i, (x, pic) in enumerate([(170, g.scrub_brush), (384, g.soap_bar), (598, lambda: g.shower(False))]):
        b += S.circle(x, 880, 84, S.WHITE, sw=6)
        svg_text = pic()
        inner = svg_text[svg_text.index(">") + 1:svg_text.rindex("</svg>")]
        w = float(svg_text.split('width="')[1].split('"')[0])
        h = float(svg_text.split('height="')[1].split('"')[0])
        k = 120 / max(w, h)
        b += f'<g transform="translate({S.f(x - w * k / 2)},{S.f(880 - h * k / 2)}) scale({S.f(k)})">{inner}</g>'
        if i < 2:
            b += S.poly([(x + 96, 868), (x + 116, 880), (x + 96, 892)], S.ORANGE, sw=4)
    # It covers the screen for its first seconds: the sky and its rays run on past the card's edge.
    return S.backdrop(b, "", S.SQUEEZE, S.rect(0, -100, 768, 1224, "#7fd3ff", stroke=None))


def leaf_body(n):
    s = g.leaf(n)
    return s[s.index(">") + 1:s.rindex("</svg>")]


def generate():
    out = {
        "Brush copy.png": g.brush_mask(),
        "next.png": g.hitbox_arrow(),
        "BeardView_soap.png": g.soap_suds(),
        "BearView_shadow.png": g.tool_shadow(),
        "BeardView_panel.png": g.tray_panel(),
        "BeardView_Tool1.png": g.scrub_brush(),
        "BeardView_Tool2.png": g.soap_bar(),
        "BeardView_Tool3.png": g.shower(False),
        "BeardView_UseTool_3.png": g.shower(True),
        "BeardView_Bg2.png": backdrop(),
        "BeardView_Bg.png": mirror_frame(),
        "character_Coman.png": character_picture(),
        "BeardBiew_Beard1.png": g.crop(*BEARD_POS, *BEARD_BOX, stubble_beard(P)),
        "BeardBiew_Beard2.png": g.crop(*BEARD_POS, *BEARD_BOX, C.beard(P, 1)),
        "Story.png": story_card(),
    }
    for n in range(1, 5):
        out[f"BeardView_DirtLeaf{n}.png"] = g.leaf(n)
    for n in range(1, 4):
        out[f"BeardView_Dirt{n}.png"] = dirt(n)
    return out
