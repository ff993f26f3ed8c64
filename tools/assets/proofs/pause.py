"""Pause panel over a level (beard cleaning's backdrop when it is built), popup open, tall screen."""


def build(P):
    P.squeeze(0.85)
    y_off = 90
    P.sprite("Makeup_BG.png", 384, 512)
    P.sprite("Makeup_character.png", 384, 512)
    P.sprite("menu.png", 65.52, 848.25 + y_off, 1)
    P.sprite("MS_BG.png", 384, 512, 100, tint="black", opacity=150)
    P.rect(384 - 325, 112 - 150, 650, 300, "message label box")
    P.sprite("Popup_YES.png", 134, 62, 100)
    P.sprite("Popup_NO.png", 634, 62, 100)
    P.sprite("popup_more_games.png", 384, 62, 100)
    P.point(65, 753 + y_off, "hidden more-games button", "#00b0ff")
