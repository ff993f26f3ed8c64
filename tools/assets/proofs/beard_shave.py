"""Beard shaving at the start, tall screen (tools 90 lower): the snapshot shows the stubble
("BeardBiew_Beard1.png") on the clean face, the 20 long beard pieces and 7 eyebrow hairs on top.
Marked: beard pieces with the boxes of the shaver targets (scale 0.6), the eyebrow hairs,
the tool homes, the done button."""
import _grooming_points as G


def build(P):
    P.squeeze(0.85)
    G.beard_room(P, long_beard=False)  # the stubble is seen through the snapshot
    T = G.TRAY_OFFSET
    for x, y in G.BEARD_PIECES:
        P.sprite("BeardBiew_Part.png", x, y, 10)
    for i, (x, y) in enumerate(G.EYEBROW_HAIRS):
        P.sprite(f"BeardBiew_Eyebrow{i + 1}.png", x, y, 50)
    P.sprite("BeardView_Bg.png", 384, 512, 200)
    P.sprite("BeardView_panel.png", 384, 18, 200)
    for k in range(4):
        x, y = G.SHAVE_TOOLS[k]
        P.sprite(f"SawingView_Tool{k + 1}.png", x, y - T, 200, opacity=255 if k == 0 else 150)
        P.point(x, y - T, f"tool {k + 1}", "#ff9100")
    for i, (x, y) in enumerate(G.BEARD_PIECES):
        P.rect(*G.box(P, "Brush copy.png", x, y, 0.6), "", "#d500f9")
        P.point(x, y, f"{i + 1}", "#ffea00")
    for i, (x, y) in enumerate(G.EYEBROW_HAIRS):
        P.point(x, y, f"h{i + 1}", "#00c853")
    P.point(698, 150, "done", "#ffffff")
