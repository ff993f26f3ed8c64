"""The shared look of every Orvandel picture: palette, outline width and helper shapes.

Coordinates: SVG's own (origin top left, y down). Game positions are given with the origin at
the bottom left; `gy(y)` turns a game y into an SVG y on a full-screen (768 x 1024) picture.

API (all functions return SVG text):
  svg(w, h, body, defs="")            a whole document, 1 unit = 1 pixel = 1 design point
  screen(body, defs="")               a 768 x 1024 document
  backdrop(body, defs, squeeze, under, over)  a screen's background grown taller (see below)
  backdrop_height(squeeze)            the height of such a background
  gy(y)                               game y -> SVG y on a full-screen picture
  outlined(shape_fn, ...)             see below
  circle / ellipse / rect / path / poly  plain shapes with fill and the bold outline
  text(x, y, s, size, ...)            rounded text with an outline (Comic Neue Bold)
  button(w, h, label, colour, ...)    a rounded button with text, centred in a w x h picture
  round_button(d, colour, icon)       a circular button of diameter d with an icon group inside
  star(cx, cy, r, ...)                five-point star
  heart(cx, cy, r, ...)               heart
  badge(cx, cy, r, colour, label)     a round badge with a ring and a label
  sparkle(cx, cy, r, colour)          a four-point twinkle
  lighten(hex, f) / darken(hex, f)    colour helpers
"""
import math

W, H = 768, 1024

# Palette: bright, friendly, high contrast against the dark outline.
INK = "#3a2418"          # the outline colour of everything
OUTLINE = 5              # outline width in pixels
SKIN = "#f7c59f"
SKIN_SHADE = "#e9a67d"
NOSE = "#f0a07c"
CHEEK = "#ff8f8f"
WHITE = "#ffffff"
EYE = "#3b2a1f"
HAIR_BROWN = "#8a5a2e"
BEARD_BROWN = "#8a5a2e"
RED = "#ff5a5f"
ORANGE = "#ff9f1c"
YELLOW = "#ffd23f"
GREEN = "#5fd068"
TEAL = "#2ec4b6"
BLUE = "#3fa7ff"
NAVY = "#23408e"
PURPLE = "#9b5de5"
PINK = "#ff70a6"
SKY = "#9ee3ff"
GRASS = "#7ed957"
SAND = "#ffe29a"
WOOD = "#c68642"
GREY = "#b8c1cc"
FONT = "Comic Neue"


def gy(y):
    return H - y


def f(v):
    """Short number text: SVGs stay lean and stable (hashes only change with the picture)."""
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return "0" if s == "-0" else s
    return str(v)


def svg(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{f(w)}" height="{f(h)}" viewBox="0 0 {f(w)} {f(h)}">{d}{body}</svg>')


def screen(body, defs=""):
    return svg(W, H, body, defs)


# Every screen squeezes its layer vertically about the centre (384, 512): by 0.85, and by 0.8 in
# the morning routine and the photo screen. A background drawn at the centre must then be taller
# than 1024 to reach the top and bottom of the window.
SQUEEZE = 0.85
SQUEEZE_TALL = 0.8


def backdrop_height(squeeze):
    """1024 plus a whole, equal band above and below, enough to cover the window under `squeeze`
    (1206 for 0.85, 1280 for 0.8). Whole bands keep the middle rows on the pixels they had."""
    band = math.ceil(round((H / squeeze - H) / 2, 6))
    return H + 2 * band


def backdrop(body, defs="", squeeze=SQUEEZE, under="", over=""):
    """A full-screen background, taller than the screen so that it still fills the window when
    its screen squeezes it. `body` is drawn in the usual 768 x 1024 coordinates and lands on the
    middle 1024 rows exactly as screen() would draw it; what it draws past y 0 or y 1024 shows in
    the bands. `under` (drawn first) and `over` (drawn last) continue the scene into the bands,
    at y < 0 and y > 1024 in the same coordinates; both are clipped to the bands, so they can
    never change a pixel of the middle, which the screens' points were fitted to."""
    h = backdrop_height(squeeze)
    band = (h - H) // 2
    clip = (f'<clipPath id="bands"><rect x="0" y="{-band}" width="{W}" height="{band}"/>'
            f'<rect x="0" y="{H}" width="{W}" height="{band}"/></clipPath>')
    d = f"<defs>{defs}{clip}</defs>"
    under = f'<g clip-path="url(#bands)">{under}</g>' if under else ""
    over = f'<g clip-path="url(#bands)">{over}</g>' if over else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{W}" height="{h}" viewBox="0 {-band} {W} {h}">{d}{under}{body}{over}</svg>')


def _paint(fill, stroke, sw, extra=""):
    s = f' fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" stroke-linecap="round"'
    return s + (f" {extra}" if extra else "")


def circle(cx, cy, r, fill, stroke=INK, sw=OUTLINE, extra=""):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{_paint(fill, stroke, sw, extra)}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=INK, sw=OUTLINE, extra=""):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}"{_paint(fill, stroke, sw, extra)}/>'


def rect(x, y, w, h, fill, rx=0, stroke=INK, sw=OUTLINE, extra=""):
    return (f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(rx)}"'
            f'{_paint(fill, stroke, sw, extra)}/>')


def path(d, fill, stroke=INK, sw=OUTLINE, extra=""):
    return f'<path d="{d}"{_paint(fill, stroke, sw, extra)}/>'


def poly(points, fill, stroke=INK, sw=OUTLINE, extra=""):
    pts = " ".join(f"{f(x)},{f(y)}" for x, y in points)
    return f'<polygon points="{pts}"{_paint(fill, stroke, sw, extra)}/>'


def line(x1, y1, x2, y2, stroke=INK, sw=OUTLINE, extra=""):
    return (f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" stroke="{stroke}" '
            f'stroke-width="{f(sw)}" stroke-linecap="round"{" " + extra if extra else ""}/>')


def group(body, transform="", extra=""):
    t = f' transform="{transform}"' if transform else ""
    return f"<g{t}{' ' + extra if extra else ''}>{body}</g>"


def text(x, y, s, size, fill=WHITE, stroke=INK, sw=None, anchor="middle", weight="bold", extra=""):
    """Outlined text; the outline is painted under the fill so letters keep their full shape."""
    sw = size * 0.16 if sw is None else sw
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    base = (f'x="{f(x)}" y="{f(y)}" font-family="{FONT}" font-size="{f(size)}" font-weight="{weight}" '
            f'text-anchor="{anchor}"')
    under = (f'<text {base} fill="{stroke}" stroke="{stroke}" stroke-width="{f(sw)}" '
             f'stroke-linejoin="round">{s}</text>') if stroke else ""
    return f'{under}<text {base} fill="{fill}" {extra}>{s}</text>'


def lighten(hexcol, k=0.35):
    r, g, b = (int(hexcol[i:i + 2], 16) for i in (1, 3, 5))
    r, g, b = (int(c + (255 - c) * k) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


def darken(hexcol, k=0.25):
    r, g, b = (int(hexcol[i:i + 2], 16) for i in (1, 3, 5))
    r, g, b = (int(c * (1 - k)) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


def glossy_rect(x, y, w, h, colour, rx=None, sw=OUTLINE):
    """A candy-like rounded slab: base, darker lower lip, soft top shine."""
    rx = min(w, h) / 2.6 if rx is None else rx
    lip = max(6, h * 0.12)
    return (rect(x, y, w, h, darken(colour, 0.28), rx=rx, sw=sw)
            + rect(x + sw / 2, y + sw / 2, w - sw, h - sw - lip, colour, rx=rx * 0.9, stroke=None)
            + rect(x + w * 0.12, y + h * 0.12, w * 0.76, h * 0.22, WHITE, rx=h * 0.11, stroke=None,
                   extra='opacity="0.45"'))


def button(w, h, label, colour=GREEN, size=None, text_fill=WHITE):
    """A full picture: rounded button with centred text, sized w x h."""
    m = OUTLINE
    size = size or h * 0.46
    body = glossy_rect(m, m, w - 2 * m, h - 2 * m, colour)
    body += text(w / 2, h / 2 + size * 0.33, label, size, fill=text_fill)
    return svg(w, h, body)


def round_button(d, colour, icon="", ring=WHITE):
    """A full picture: circular glossy button, `icon` is drawn in a d x d box centred at d/2."""
    c = d / 2
    r = c - OUTLINE
    body = circle(c, c, r, darken(colour, 0.28))
    body += circle(c, c - r * 0.06, r * 0.9, colour, stroke=None)
    body += circle(c, c - r * 0.06, r * 0.78, "none", stroke=ring, sw=max(3, r * 0.06), extra='opacity="0.6"')
    body += ellipse(c, c - r * 0.55, r * 0.5, r * 0.2, WHITE, stroke=None, extra='opacity="0.4"')
    return svg(d, d, body + icon)


def star_points(cx, cy, r, inner=0.48, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + i * 180 / n)
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def star(cx, cy, r, fill=YELLOW, stroke=INK, sw=OUTLINE, inner=0.48, n=5, rot=-90):
    return poly(star_points(cx, cy, r, inner, n, rot), fill, stroke, sw)


def heart(cx, cy, r, fill=RED, stroke=INK, sw=OUTLINE):
    d = (f"M{f(cx)},{f(cy + r * 0.9)} C{f(cx - r * 1.6)},{f(cy - r * 0.1)} {f(cx - r * 0.9)},{f(cy - r * 1.2)} "
         f"{f(cx)},{f(cy - r * 0.45)} C{f(cx + r * 0.9)},{f(cy - r * 1.2)} {f(cx + r * 1.6)},{f(cy - r * 0.1)} "
         f"{f(cx)},{f(cy + r * 0.9)}Z")
    return path(d, fill, stroke, sw)


def sparkle(cx, cy, r, colour=WHITE, stroke=None, sw=2):
    d = (f"M{f(cx)},{f(cy - r)} Q{f(cx)},{f(cy)} {f(cx + r)},{f(cy)} Q{f(cx)},{f(cy)} {f(cx)},{f(cy + r)} "
         f"Q{f(cx)},{f(cy)} {f(cx - r)},{f(cy)} Q{f(cx)},{f(cy)} {f(cx)},{f(cy - r)}Z")
    return path(d, colour, stroke, sw)


def badge(cx, cy, r, colour=ORANGE, label="", size=None):
    body = circle(cx, cy, r, darken(colour, 0.25))
    body += circle(cx, cy - r * 0.05, r * 0.86, colour, stroke=None)
    body += circle(cx, cy - r * 0.05, r * 0.72, "none", stroke=WHITE, sw=max(2, r * 0.06), extra='opacity="0.7"')
    if label:
        size = size or r * 1.05
        body += text(cx, cy + size * 0.36, label, size)
    return body


def linear_gradient(gid, stops, vertical=True):
    a = 'x1="0" y1="0" x2="0" y2="1"' if vertical else 'x1="0" y1="0" x2="1" y2="0"'
    s = "".join(f'<stop offset="{f(o)}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" {a}>{s}</linearGradient>'


def radial_gradient(gid, stops, cx=0.5, cy=0.5, r=0.5):
    s = "".join(f'<stop offset="{f(o)}" stop-color="{c}"/>' for o, c in stops)
    return f'<radialGradient id="{gid}" cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}">{s}</radialGradient>'


def cloud(cx, cy, w, fill=WHITE, stroke=INK, sw=OUTLINE):
    """A puffy cloud, w wide, drawn as overlapping circles with one merged outline."""
    parts = [(-0.3, 0.05, 0.22), (-0.08, -0.12, 0.28), (0.2, -0.02, 0.24), (0.36, 0.1, 0.16), (-0.42, 0.14, 0.13)]
    out = "".join(circle(cx + dx * w, cy + dy * w, r * w + sw, stroke, stroke=None) for dx, dy, r in parts) if stroke else ""
    return out + "".join(circle(cx + dx * w, cy + dy * w, r * w, fill, stroke=None) for dx, dy, r in parts)


def blob_outline(circles, fill, stroke=INK, sw=OUTLINE):
    """Union of circles [(x, y, r)] with one bold outline around the whole group."""
    out = "".join(circle(x, y, r + sw, stroke, stroke=None) for x, y, r in circles) if stroke else ""
    return out + "".join(circle(x, y, r, fill, stroke=None) for x, y, r in circles)


def sunflower(count, radius, cy=0.0):
    """`count` points spread evenly over a disc of `radius` around (0, cy), seed-head style:
    stubble dots that look scattered but never clump."""
    for i in range(count):
        a = i * 2.399
        r = math.sqrt(i / count)
        yield math.cos(a) * radius * r, cy + math.sin(a) * radius * r
