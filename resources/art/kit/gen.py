"""Pictures every level shares: hint hand and arrow, pause button and its popup, done, shade,
the card that says progress cannot be kept, and the grown-up gate."""
from lib import style as S


def hand():
    # The fingertip is the middle of the left edge: the hint helper anchors the hand there.
    w, h = 170, 120
    sw = S.OUTLINE
    cy = h / 2
    body = ""
    # sleeve cuff on the right
    body += S.rect(128, 26, 38, 76, S.BLUE, rx=10, sw=sw)
    # palm and curled fingers
    body += S.path("M70,38 Q92,26 128,30 L130,98 Q100,108 74,100 Q54,92 56,70Z", S.SKIN, sw=sw)
    for i, y in enumerate((70, 84, 98)):
        body += S.ellipse(76 - i * 2, y - 2, 18, 10, S.SKIN, sw=sw)
    # thumb over the palm
    body += S.path("M84,40 Q70,22 92,18 Q110,20 112,42", S.SKIN, sw=sw)
    # pointing finger reaching to x = 0 at the vertical middle
    body += S.path(f"M{sw / 2 + 1},{cy} Q{sw / 2 + 1},{cy - 13} 18,{cy - 13} L80,{cy - 14} L80,{cy + 12} L18,{cy + 13} "
                   f"Q{sw / 2 + 1},{cy + 13} {sw / 2 + 1},{cy}Z", S.SKIN, sw=sw)
    body += S.path(f"M12,{cy - 6} Q9,{cy} 12,{cy + 6}", "none", stroke=S.SKIN_SHADE, sw=3)
    return S.svg(w, h, body)


def arrow():
    # The tip is the middle of the top edge.
    w, h = 90, 130
    sw = S.OUTLINE
    pts = [(w / 2, sw / 2 + 1), (w - sw, 58), (62, 58), (62, h - sw), (28, h - sw), (28, 58), (sw, 58)]
    body = S.poly(pts, S.ORANGE, sw=sw)
    body += S.poly([(w / 2, 18), (70, 50), (w / 2, 50)], S.YELLOW, stroke=None)
    body += S.rect(34, 62, 10, 58, S.YELLOW, stroke=None, extra='opacity="0.8"')
    return S.svg(w, h, body)


def pause_button():
    icon = S.rect(42, 36, 16, 48, S.WHITE, rx=6, sw=4) + S.rect(72, 36, 16, 48, S.WHITE, rx=6, sw=4)
    return S.round_button(130, S.PURPLE, icon)


def more_games():
    # four little tiles: "more games"
    d = 130
    icon = ""
    for i, (x, y, c) in enumerate([(36, 36, S.RED), (68, 36, S.YELLOW), (36, 68, S.GREEN), (68, 68, S.BLUE)]):
        icon += S.rect(x, y, 28, 28, c, rx=7, sw=4)
    icon += S.text(d / 2, 120, "MORE", 20, sw=4)
    return S.round_button(d, S.ORANGE, icon)


def done():
    d = 140
    icon = S.path("M38,72 L60,96 L104,46", "none", stroke=S.INK, sw=26) + S.path("M38,72 L60,96 L104,46", "none",
                                                                                  stroke=S.WHITE, sw=14)
    return S.round_button(d, S.GREEN, icon)


def shade():
    # Laid over whole screens (the morning's night, its popup, the photo's frame), the 0.8 ones too.
    veil = lambda y, h: S.rect(0, y, S.W, h, "#10163a", stroke=None, extra='opacity="0.62"')
    return S.backdrop(veil(0, S.H), squeeze=S.SQUEEZE_TALL, under=veil(-200, S.H + 400))


def notice_panel():
    # The card of the progress notice: plain and light, so its dark text reads at a glance; a
    # small yellow warning sign in its top left corner.
    w, h = 480, 170
    body = S.rect(4, 4, w - 8, h - 8, "#fff8e7", rx=26)
    body += S.circle(30, 30, 18, S.YELLOW, sw=4) + S.text(30, 40, "!", 28, fill=S.INK, stroke=None)
    return S.svg(w, h, body)


def gate_panel():
    # The card of the grown-up gate: its title, its message and the hold button with its ring lie on it.
    w, h = 560, 640
    m = S.OUTLINE
    body = S.rect(m, m, w - 2 * m, h - 2 * m, "#fff6e0", rx=48)
    body += S.rect(m, m, w - 2 * m, 120, S.NAVY, rx=48)
    body += S.rect(m, 80, w - 2 * m, 45, S.NAVY, stroke=None)
    body += S.line(m, 125, w - m, 125)
    return S.svg(w, h, body)


def gate_hold():
    # An open hand: the button asks to be held, not tapped.
    d = 180
    c = d / 2
    sw = 4
    icon = S.ellipse(c, c + 18, 30, 28, S.SKIN, sw=sw)
    for dx, top in ((-24, 38), (-8, 30), (8, 30), (24, 38)):
        icon += S.rect(c + dx - 7, top, 14, 62 - (top - 30), S.SKIN, rx=7, sw=sw)
    icon += S.rect(c - 56, c + 2, 34, 14, S.SKIN, rx=7, sw=sw, extra=f'transform="rotate(35 {c - 39} {c + 9})"')
    icon += S.ellipse(c, c + 22, 24, 20, S.SKIN, stroke=None)
    return S.round_button(d, S.BLUE, icon)


def gate_dot():
    # One bead of the ring; the gate tints and lights them as the hold goes on.
    return S.svg(26, 26, S.circle(13, 13, 10, S.WHITE, sw=3))


def gate_close():
    d = 90
    icon = S.path("M30,30 L60,60 M60,30 L30,60", "none", stroke=S.INK, sw=18)
    icon += S.path("M30,30 L60,60 M60,30 L30,60", "none", stroke=S.WHITE, sw=9)
    return S.round_button(d, S.RED, icon)


def generate():
    return {
        "Hand.png": hand(),
        "Arrow.png": arrow(),
        "menu.png": pause_button(),
        "MS_More1.png": more_games(),
        "Popup_YES.png": S.button(200, 96, "YES", S.GREEN),
        "Popup_NO.png": S.button(200, 96, "NO", S.RED),
        "popup_more_games.png": S.button(220, 96, "MORE", S.ORANGE, size=40),
        "done.png": done(),
        "Common_Transperent.png": shade(),
        "Notice_Panel.png": notice_panel(),
        "Notice_OK.png": S.button(96, 64, "OK", S.GREEN, size=30),
        "Gate_Panel.png": gate_panel(),
        "Gate_Hold.png": gate_hold(),
        "Gate_Dot.png": gate_dot(),
        "Gate_Close.png": gate_close(),
    }
