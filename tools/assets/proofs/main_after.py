"""Title screen after the shave change-over, with the exit popup open."""
import _title


def build(P):
    P.squeeze(0.85)
    _title.title_screen(P, "ms_shave_after.png", "MS_sound-off.png", "ms_scis_2.png")
    P.sprite("title.png", 507.4, 820, 1)
    P.sprite("MS_BG.png", 384, 512, 100, tint="black", opacity=150)
    P.sprite("Exit_Popup.png", 384, 512, 100)
    P.sprite("Exit_Yes.png", 274, 472, 100)
    P.sprite("Exit_No.png", 494, 472, 100)
