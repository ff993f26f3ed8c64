"""Body waxing, strips step on tray page 1: the wax cream is on (masks moved to z 1), strips 1
to 3 ripped (skin shapes shown), strip 4 half off (rip frame 2), strip 5 nearly off (frame 3),
strips 6 to 8 pressed on, the next strip in the hand. Also the cream spatula and the razor at
sample touches with their stroke points (touch + (-10, 40)). Marked: strip spots and boxes."""
import _grooming_points as G
from waxing import body, tray


def build(P):
    P.squeeze(0.85)
    P.view(0, -120, 768, 1024)
    body(P, 1)
    tray(P, 1, {5})
    for n in range(1, 9):
        ripped = n <= 3
        P.sprite(f"Wax_Body_Shape{n}.png", 384, 512, 1, visible=ripped)
        frame = 2 if n == 4 else 3 if n == 5 else 1
        x, y = G.STRIPS[n - 1]
        P.sprite(f"Wax_hair_remover_part_{n}_{frame}.png", x, y, 2, visible=not ripped)
        P.rect(*G.box(P, f"Wax_hair_remover_part_{n}_1.png", x, y), f"strip {n}", "#ffea00")
    for n in range(1, 9):
        P.sprite(f"Wax_Mask{n}.png", 384, 512, 1, visible=n > 3)
    P.sprite("Wax_UseTool4.png", 640, 300, 52)
    for image, touch in (("Wax_UseTool3.png", (110, 560)), ("Wax_UseTool5.png", (700, 560))):
        P.sprite(image, *touch, 52)
        P.point(touch[0] - 10, touch[1] + 40, "stroke", "#d500f9")
    P.rect(*G.POWDER_RECT, "powder", "#00c853")
