"""The title screen's common layout, shared by its proofs."""


def title_screen(P, face, sound, scissors):
    """Backdrop, the face picture `face` with its overlay, the three buttons at their final
    places (the sound button showing `sound`), the scissors frame `scissors` and the title."""
    P.sprite("MS_BG.png", 384, 512, 0)
    P.sprite(face, 384, 512, 1)
    P.sprite("ms_Face_1.png", 384, 512, 1)
    P.sprite("MS_play.png", 600, 600, 1)
    P.sprite(sound, 600, 380, 1)
    P.sprite("MS_More1.png", 600, 230, 1)
    P.sprite(scissors, 240, 705, 1)
