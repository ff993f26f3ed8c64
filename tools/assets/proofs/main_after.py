"""Title screen after the shave change-over, with the exit popup open."""


def build(P):
    P.sprite("MS_BG.png", 384, 512, 0)
    P.sprite("ms_shave_after.png", 384, 512, 1)
    P.sprite("ms_Face_1.png", 384, 512, 1)
    P.sprite("MS_play.png", 600, 600, 1)
    P.sprite("MS_sound-off.png", 600, 380, 1)
    P.sprite("MS_More1.png", 600, 230, 1)
    P.sprite("ms_scis_2.png", 240, 705, 1)
    P.sprite("title.png", 507.4, 820, 1)
    P.sprite("MS_BG.png", 384, 512, 100, tint="black", opacity=150)
    P.sprite("Exit_Popup.png", 384, 512, 100)
    P.sprite("Exit_Yes.png", 274, 472, 100)
    P.sprite("Exit_No.png", 494, 472, 100)
