"""Makeup screen with the item panel in, hair page 0 grown, glasses and a sticker picked."""

SLOTS = [(703.46, 746), (703.46, 576), (703.46, 422)]
BUTTONS = [(88.48, 44.53), (267.19, 30.44), (442.9, 32.79), (653.56, 42.18)]
BURSTS = [(382, 802.11, "hair"), (383, 455.62, "beard"), (386, 640.03, "glasses"), (381, 587.17, "sticker")]


def build(P):
    P.squeeze(0.85)
    P.sprite("Makeup_BG.png", 384, 512)
    P.sprite("Makeup_character.png", 384, 512)
    P.sprite("BeardView_Bg.png", 384, 512)
    P.sprite("BeardView_panel.png", 384, 18, 2)
    P.sprite("Makeup_Hair1.png", 384, 512)
    P.sprite("Makeup_Beard1.png", 384, 512)
    P.sprite("Makeup_Glass3.png", 384, 512)
    P.sprite("Makeup_Sticker4.png", 384, 512)
    for n, (x, y) in enumerate(BUTTONS, start=1):
        P.sprite(f"Makeup_PanelTool{n}.png", x, y, 2)
    P.sprite("Makeup_Panel.png", 697.53, 590)
    for k, (x, y) in enumerate(SLOTS):
        P.sprite(f"Makeup_Hair_Panel{k + 1}.png", x, y)
        P.point(x, y, f"slot {k}", "#00b0ff")
    P.sprite("Makeup_Panel_Prev.png", 710, 293.43, flip_y=True)
    P.sprite("Makeup_Panel_Prev.png", 710, 890)
    P.sprite("done.png", 175.52, 850, 20)
    for x, y, label in BURSTS:
        P.point(x, y, label)
