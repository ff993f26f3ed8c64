"""Dress-up screen with the item panel in on the dresses, a full look on, the done button shown."""

SLOTS = [(703.46, 756), (703.46, 576), (703.46, 412)]
BUTTONS = [(75.51, 753.79), (75.51, 635.16), (73.51, 518.88), (75.51, 401.43), (73.51, 281.63), (73.51, 164.17)]
BURSTS = [(408.96, 931.31, "hair"), (399.97, 811.51, "beard"), (397.98, 871.41, "glasses"),
          (401.97, 899.6, "sticker"), (395.98, 629.45, "dress"), (379.01, 117.35, "shoes")]


def build(P):
    P.squeeze(0.85)
    P.sprite("Dressup_BG.png", 384, 512)
    P.sprite("done.png", 698, 150, 100)
    P.sprite("Dressup_body.png", 384, 512)
    for image in ("Dressup_Hair2.png", "Dressup_Beard4.png", "Dressup_Glass1.png", "Dressup_Sticker0.png",
                  "Dressup_Schooes6.png", "Dressup_Dress3.png"):
        P.sprite(image, 384, 512)
    for n, (x, y) in enumerate(BUTTONS, start=1):
        P.sprite(f"Dressup_Button{n}.png", x, y)
    P.sprite("Makeup_Panel.png", 697.53, 590)
    for k, (x, y) in enumerate(SLOTS):
        P.sprite(f"Dressup_Dress_Panel{k + 1}.png", x, y)
        P.point(x, y, f"slot {k}", "#00b0ff")
    P.sprite("Makeup_Panel_Prev.png", 710, 263.43, flip_y=True)
    P.sprite("Makeup_Panel_Prev.png", 710, 912)
    P.sprite("menu.png", 65.52, 848.25 + 90, 1000)
    for x, y, label in BURSTS:
        P.point(x, y, label)
