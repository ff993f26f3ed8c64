"""Level map during its first 4 seconds: the loading card."""


def build(P):
    P.squeeze(0.85)
    P.sprite("splash_bg.png", 384, 512, 100)
    P.sprite("load_ani_2.png", 384, 312, 100)
    P.point(384, 312, "loading frames")
