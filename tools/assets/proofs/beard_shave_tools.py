"""Beard shaving, the four in-hand tools at sample touches over the foamed face (38 foam
spots, scale 1.5), each with the point or box its code acts on: the cream's particle point
(0, 145) in the can, the scissors' hit box (next.png x0.3, -50), the shaver's stamp point
(touch + (-10, 80)) and the plucker's hit box 70 above the touch (next.png x0.2, -50)."""
import _grooming_points as G


def build(P):
    P.squeeze(0.85)
    G.beard_room(P, long_beard=False)
    for x, y in G.BEARD_PIECES:
        P.sprite("BeardBiew_Part.png", x, y, 10)
    for i, (x, y) in enumerate(G.EYEBROW_HAIRS):
        P.sprite(f"BeardBiew_Eyebrow{i + 1}.png", x, y, 50)
    for x, y in G.SOAP_SPOTS[:19]:
        P.sprite("BeardView_foam.png", x, y, 50, scale=1.5)
    P.sprite("BeardView_Bg.png", 384, 512, 200)
    P.sprite("BeardView_panel.png", 384, 18, 200)
    nw, nh = P.size("next.png")
    cream = (150, 600)
    w, h = P.size("SawingView_ToolUSe1.png")
    P.sprite("SawingView_ToolUSe1.png", *cream, 205)
    P.point(cream[0] - w / 2 + 0, cream[1] - h / 2 + 145, "cream out", "#00b0ff")
    scissors = (296, 470)
    P.sprite("SawingView_ToolUSe2.png", *scissors, 205)
    P.rect(*G.rotated_box(nw, nh, 0.3, 0.3, -50, *scissors), "scissors", "#ff1744")
    shaver = (610, 420)
    P.sprite("SawingView_ToolUSe3.png", *shaver, 205)
    P.point(shaver[0] - 10, shaver[1] + 80, "shaver stamp", "#d500f9")
    pluck = (480, 610)
    P.sprite("SawingView_ToolUSe4.png", *pluck, 205)
    P.rect(*G.rotated_box(nw, nh, 0.2, 0.2, -50, pluck[0], pluck[1] + 70), "plucker", "#00c853")
    for i, (x, y) in enumerate(G.EYEBROW_HAIRS):
        P.point(x, y, "", "#00c853")
