"""The game's icon: his face on a round-cornered sky tile, for the desktop and the window.

One drawing in a 512 x 512 design square; `icon(size)` gives it at any pixel size (the window's
"AppIcon.png" here, the desktop's sizes and its SVG in tools/assets/icons.py).
"""
from lib import character as C
from lib import style as S

DESIGN = 512
WINDOW_ICON_SIZE = 128


class _IconPlace(C.Place):
    # Outlines bolder than on the screens: at 48 px the icon is drawn at a tenth of its design
    # size, where the usual line would fade to nothing.
    def sw(self, px=S.OUTLINE):
        return 13 / self.s


def icon(size=DESIGN):
    # Face frame: hair top y -348, chin tip 258, ears and hair to x +-190; scaled to fill the tile.
    s = 0.73
    face_centre_y = 284
    p = _IconPlace(DESIGN / 2, S.H - face_centre_y, s)
    defs = ('<linearGradient id="iconsky" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{S.SKY}"/><stop offset="1" stop-color="{S.TEAL}"/></linearGradient>')
    body = S.rect(8, 8, DESIGN - 16, DESIGN - 16, "url(#iconsky)", rx=104, sw=14)
    body += S.circle(DESIGN / 2, face_centre_y - 20, 205, S.WHITE, stroke=None, extra='opacity="0.35"')
    body += C.face(p, "smile", "open") + C.hair(p, 1) + C.beard(p, 1)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {DESIGN} {DESIGN}"><defs>{defs}</defs>{body}</svg>')


def generate():
    return {"AppIcon.png": icon(WINDOW_ICON_SIZE)}
