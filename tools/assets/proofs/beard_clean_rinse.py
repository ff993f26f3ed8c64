"""Beard cleaning, rinse step: all 38 soap spots foamed (scale 1.5), the shower in the hand at a
sample touch with its water jet point (+35) and the box of its hidden hit box ("next.png",
rotated -50), the soap bar back on the tray."""
import _grooming_points as G


def build(P):
    P.squeeze(0.85)
    G.beard_room(P)
    T = G.TRAY_OFFSET
    P.sprite("BeardView_Bg.png", 384, 512, 2)
    P.sprite("BeardView_panel.png", 384, 18, 2)
    P.sprite("BeardView_Dirt2.png", *G.DIRT[1], 2)
    for x, y in G.SOAP_SPOTS:
        P.sprite("BeardView_soap.png", x, y, 10, scale=1.5)
    for k in range(3):
        if k != 2:
            P.sprite("BearView_shadow.png", G.CLEAN_SHADOWS[k][0], G.CLEAN_SHADOWS[k][1] - T, 50)
            P.sprite(f"BeardView_Tool{k + 1}.png", G.CLEAN_TOOLS[k][0], G.CLEAN_TOOLS[k][1] - T, 50, opacity=150)
    touch = (470, 470)
    P.sprite("BeardView_UseTool_3.png", *touch, 100)
    w, h = P.size("next.png")
    P.rect(*G.rotated_box(w, h, 1, 1, -50, *touch), "shower hit box", "#ff1744")
    P.point(*touch, "touch", "#ff1744")
    P.point(touch[0], touch[1] + 35, "water", "#00b0ff")
    for x, y in G.SOAP_SPOTS:
        P.point(x, y, "", "#00b0ff")
