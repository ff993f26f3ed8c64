"""Beard cleaning at the start of the leaves step, tall screen (tools 90 lower): what the player
sees is the snapshot (dirt 1 and 3 included) under the live frame, dirt 2 and the leaves.
Marked: leaves, the ten brush targets (their boxes), the dirt centres, soap spots, the hint
swipe, the tool homes and shadows, the done button and the smoke."""
import _grooming_points as G


def build(P):
    P.squeeze(0.85)
    G.beard_room(P)
    T = G.TRAY_OFFSET
    P.sprite("BeardView_Dirt1.png", *G.DIRT[0], 1)  # seen through the snapshot
    P.sprite("BeardView_Dirt3.png", *G.DIRT[2], 1)
    P.sprite("BeardView_Bg.png", 384, 512, 2)
    P.sprite("BeardView_panel.png", 384, 18, 2)
    P.sprite("BeardView_Dirt2.png", *G.DIRT[1], 2)
    for i, (x, y) in enumerate(G.LEAVES):
        P.sprite(f"BeardView_DirtLeaf{i + 1}.png", x, y, 3)
        P.point(x, y, f"leaf {i + 1}", "#00c853")
    for k in range(3):
        P.sprite("BearView_shadow.png", G.CLEAN_SHADOWS[k][0], G.CLEAN_SHADOWS[k][1] - T, 50)
        P.sprite(f"BeardView_Tool{k + 1}.png", G.CLEAN_TOOLS[k][0], G.CLEAN_TOOLS[k][1] - T, 50,
                 opacity=255 if k == 0 else 150)
        P.point(G.CLEAN_TOOLS[k][0], G.CLEAN_TOOLS[k][1] - T, f"tool {k + 1}", "#ff9100")
    for x, y in G.SOAP_SPOTS:
        P.point(x, y, "", "#00b0ff")
    for i, (x, y) in enumerate(G.BRUSH_TARGETS):
        P.rect(*G.box(P, "Brush copy.png", x, y), f"t{i + 1}", "#d500f9")
    for i, (x, y) in enumerate(G.DIRT):
        P.point(x, y, f"dirt {i + 1}", "#ffea00")
    P.point(301.14, 810.51, "hint from", "#ff1744")
    P.point(182.33, 474.06, "hint to", "#ff1744")
    P.point(698, 150, "done", "#ffffff")
    P.point(342.6, 135.01, "smoke", "#ffffff")
