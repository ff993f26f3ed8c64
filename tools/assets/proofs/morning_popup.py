"""Morning routine, brushing popup open (at (0, 0)): shade, mirror card, the big mouth, the
plaque, brush and paste at home, the paste lying on the brush. Marked: the paste drop point
(269, 100), where the paste is put on a drop, the mouth rectangle, the brush head rectangle
of the brush at home and of the brush held at a sample touch, and the hint end (383, 497)."""
import _grooming_points as G
from morning import room


def head_rect(P, x, y):
    w, h = P.size("SV_Brush.png")
    return (x - w / 2 - 30, y - 30, 100, 100)


def build(P):
    P.squeeze(0.8)
    P.view(0, -130, 768, 1024)
    room(P, False, 191)
    for image, x, y in (("Common_Transperent.png", 384, 512), ("SV_BrushPopup.png", 384, 512), ("SV_Teeth.png", 384, 512),
                        ("SV_Dust.png", 387, 454), ("SV_Brush.png", 462, 80), ("SV_Paste.png", 572, 312),
                        ("SV_PasteOnBrush.png", 272, 100)):
        P.sprite(image, x, y, 11)
    P.point(269, 100, "paste drop", "#00c853")
    P.point(290, 189.5, "paste put", "#00b0ff")
    P.point(390, 219.5, "paste slides to", "#00b0ff")
    P.rect(*G.MOUTH_RECT, "mouth", "#ff1744")
    P.rect(*head_rect(P, 462, 80), "head at home", "#ff9100")
    touch = (520, 520)
    P.sprite("SV_Brush1.png", *touch, 12)
    P.rect(*head_rect(P, *touch), "head held", "#d500f9")
    P.point(383, 497, "hint end", "#ffea00")
