"""Title screen, idle state before the shave change-over (buttons at their final places)."""
import _title


def build(P):
    P.squeeze(0.85)
    P.view(0, -110, 768, 1024)
    _title.title_screen(P, "ms_shave_before.png", "MS_sound-on.png", "ms_scis_1.png")
    P.sprite("spray.png", 281, 552, 1)
    P.sprite("razor.png", 176, 523, 1)
    P.sprite("title.png", 507.4, 820, 1)
    P.sprite("privacy.png", 107.52, 81 - 130, 1)
    P.point(253, 581, "spray puff")
    P.point(179.25, 677.35, "hair fall", "#00b0ff")
    P.point(342.6, 135.01, "smoke", "#ff9100")
