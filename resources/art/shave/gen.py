"""Beard shaving screen: the four tools on the tray and in the hand, the shaving foam, the long
beard locks and the stray eyebrow hairs. The backdrop, tray and character are the beard
cleaning screen's (beard/gen.py)."""
from lib import grooming as g
from lib import style


def generate():
    out = {
        "BeardView_foam.png": g.shaving_foam(),
        "BeardBiew_Part.png": g.beard_tuft(style.BEARD_BROWN),
        "SawingView_Tool1.png": g.cream_can(False),
        "SawingView_ToolUSe1.png": g.cream_can(True),
        "SawingView_Tool2.png": g.scissors(True, 130, 150),
        "SawingView_ToolUSe2.png": g.scissors(True),
        "SawingView_ToolUSe2_1.png": g.scissors(False),
        "SawingView_Tool3.png": g.electric_shaver(False),
        "SawingView_ToolUSe3.png": g.electric_shaver(True),
        "SawingView_Tool4.png": g.tweezers(False, in_hand=False),
        "SawingView_ToolUSe4.png": g.tweezers(False),
        "SawingView_ToolUSe4_1.png": g.tweezers(True),
    }
    for n in range(1, 8):
        out[f"BeardBiew_Eyebrow{n}.png"] = g.eyebrow_hair(n, style.HAIR_BROWN)
    return out
