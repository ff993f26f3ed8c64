"""Title screen, idle state before the shave change-over (buttons at their final places)."""


def build(P):
    P.view(0, -110, 768, 1024)
    P.sprite("MS_BG.png", 384, 512, 0)
    P.sprite("ms_shave_before.png", 384, 512, 1)
    P.sprite("ms_Face_1.png", 384, 512, 1)
    P.sprite("MS_play.png", 600, 600, 1)
    P.sprite("MS_sound-on.png", 600, 380, 1)
    P.sprite("MS_More1.png", 600, 230, 1)
    P.sprite("ms_scis_1.png", 240, 705, 1)
    P.sprite("spray.png", 281, 552, 1)
    P.sprite("razor.png", 176, 523, 1)
    P.sprite("title.png", 507.4, 820, 1)
    P.sprite("privacy.png", 107.52, 81 - 130, 1)
    P.point(253, 581, "spray puff")
    P.point(179.25, 677.35, "hair fall", "#00b0ff")
    P.point(342.6, 135.01, "smoke", "#ff9100")
