"""Photo screen with a photo framed; the rectangle marks where the scaled photo lands on a tall screen."""
import _photo


def build(P):
    P.squeeze(0.8)
    _photo.posing(P, 2, (1, 1, 0, 3, 1, 2))
    P.sprite("Common_Transperent.png", 384, 512, 100)
    P.sprite("Frame.png", 384, 512, 100)
    fw, fh = P.size("Frame.png")
    pw, ph = 768, 1024 * 0.91
    sx, sy = fw / pw - 0.11, fh / ph - 0.09
    P.rect(384 + 15 - pw * sx / 2, 512 + 25 - ph * sy / 2, pw * sx, ph * sy, "photo (scaled, z 544)")
    P.sprite("FrameClose.png", 668, 962.58, 2100)
