"""Photo screen while posing: backdrop 4, the look picked on the styling screens, the two buttons."""
import _photo


def build(P):
    P.squeeze(0.8)
    _photo.posing(P, 4, (5, 9, 7, 6, 10, 6))
    P.point(384, 512, "centre (backdrop button burst)")
