"""Level map after the loading card, tall screen (yOffset 90), one lock badge shown as an example."""

TREES = [(677.52, 40.86), (60.53, 260.02), (54, 477), (416.35, 6145.4), (19.8, 720.57), (367.23, 204.9),
         (687.1, 303.43), (578.08, 694.1), (719.45, 885.74), (48.55, 925.97)]
BUTTONS = [(513, 146), (123, 317), (348, 427), (650, 528), (424, 646), (114, 568), (157, 806)]
NUMBERS = [(440, 103), (195, 267), (428, 381), (701, 467), (461, 592), (168, 514), (267, 830)]


def build(P):
    P.squeeze(0.85)
    y_off = 90
    P.sprite("Background_Map.png", 384, 512)
    for k, ((bx, by), (nx, ny)) in enumerate(zip(BUTTONS, NUMBERS)):
        P.sprite(f"Map_{k + 1}.png", bx, by, anchor=(0.5, 0.25))
        if k == 4:  # the badge sits at the button's centre
            w, h = P.size("Map_5.png")
            P.sprite("LS_lock.png", bx, by + h * 0.25)
        P.sprite(f"Number_{k + 1}.png", nx, ny, anchor=(0.5, 0.0))
        P.point(bx, by, f"level {k}")
    for x, y in TREES:
        P.sprite("Tree.png", x, y, anchor=(0.75, 0.25))
    # boats halfway through their trips
    P.sprite("Boat1.png", (100.27 + 830) / 2, (1050.18 + 710.65) / 2, scale=0.85)
    P.sprite("Boat2.png", 70.27 + (830 - 70.27) * 0.25, 1070.18 + (680.65 - 1070.18) * 0.25, scale=0.775)
    P.sprite("home.png", 700, 840 + y_off)
    P.sprite("MS_More1.png", 700, 720 + y_off)
