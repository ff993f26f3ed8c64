"""Body waxing, foam step: the hairy body with the 61 foam blobs (scale 2), the tray on page 0.
Marked: the 30 paint checkpoints with their boxes, the strip spots, the powder rectangle and
the tool homes."""
import _grooming_points as G


def tray(P, page, active):
    P.sprite("BeardView_panel.png", 384, 18, 3)
    P.sprite("Panel_next.png", 722.44, 0.91, 3, opacity=255 if page == 0 else 150)
    P.sprite("Panel_Prev.png", 42, 0.91, 3, opacity=150 if page == 0 else 255)
    for k in range(8):
        x, y = G.WAX_HOMES[k % 4]
        shown = (k < 4) == (page == 0)
        P.sprite(f"Wax_Tool{k + 1}.png", x, y, 50, scale=1 if shown else 0, opacity=255 if k + 1 in active else 150)


def body(P, masks_z):
    P.sprite("Wax_BG2.png", 384, 512, 1)
    P.sprite("Wax_BG.png", 384, 512, 3)
    P.sprite("Wax_Body1.png", 384, 512, 1)
    P.sprite("Wax_Body2.png", 384, 512, 1)


def build(P):
    P.squeeze(0.85)
    P.view(0, -120, 768, 1024)
    body(P, 0)
    tray(P, 0, {1})
    for x, y in G.BLOBS:
        P.sprite("BeardView_soap.png", x, y, 2, scale=2)
    for i, (x, y) in enumerate(G.CHECKPOINTS):
        P.rect(*G.box(P, "Brush copy.png", x, y), f"c{i + 1}", "#d500f9")
    for i, (x, y) in enumerate(G.STRIPS):
        P.point(x, y, f"strip {i + 1}", "#ffea00")
    P.rect(*G.POWDER_RECT, "powder", "#00c853")
    for i, (x, y) in enumerate(G.WAX_HOMES):
        P.point(x, y, f"home {i + 1}", "#ff9100")
    P.point(698, 150, "done", "#ffffff")
