"""Morning routine awake: the quilt slid down to y 191, the side panel with its three icons, the
enlarged remote (body, keys, power button), and the cup shown at his mouth ("SV_TeaPart1.png"
at (395, 458.01)). Marked: icon homes, remote parts, the power-button hint, the icon-1 fly-in
point, the drop point of the cup and the done button."""
import _grooming_points as G
from morning import room


def build(P):
    P.squeeze(0.8)
    P.view(0, -130, 768, 1024)
    room(P, False, 191)
    P.sprite("Makeup_Panel.png", 696, 603.25, 1)
    for k in range(3):
        P.sprite(f"SV_PanelTool{k + 1}.png", *G.PANEL_HOMES[k], 10, opacity=255 if k == 2 else 150)
        P.sprite(f"SV_ZoomRemote{k + 1}.png", *G.REMOTE_PARTS[k], 10)
        P.point(*G.PANEL_HOMES[k], f"icon {k + 1}", "#ff9100")
        P.point(*G.REMOTE_PARTS[k], f"remote {k + 1}", "#00b0ff")
    P.point(224, 293.25, "hint", "#ff1744")
    P.point(219, 329.5, "icon 1 flies here", "#d500f9")
    P.sprite("SV_TeaPart1.png", 395, 458.01, 10)
    P.point(392, 497.75, "cup drop", "#00c853")
    P.sprite("done.png", 698, 70, 100)
