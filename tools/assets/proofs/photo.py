"""Photo screen with a photo framed; the rectangle marks where the scaled photo lands on a tall screen."""


def build(P):
    P.sprite("PhotoView_2.png", 384, 512)
    P.sprite("PV_GalleryBTN.png", 708, 60, 90)
    P.sprite("PV_CameraBTN.png", 708, 200, 90)
    for image in ("Dressup_body.png", "Dressup_Hair1.png", "Dressup_Beard1.png", "Dressup_Glass0.png",
                  "Dressup_Sticker3.png", "Dressup_Schooes1.png", "Dressup_Dress2.png"):
        P.sprite(image, 384, 512)
    P.sprite("menu.png", 65.52, 848.25 + 90, 200)
    P.sprite("Common_Transperent.png", 384, 512, 100)
    P.sprite("Frame.png", 384, 512, 100)
    fw, fh = P.size("Frame.png")
    pw, ph = 768, 1024 * 0.91
    sx, sy = fw / pw - 0.11, fh / ph - 0.09
    P.rect(384 + 15 - pw * sx / 2, 512 + 25 - ph * sy / 2, pw * sx, ph * sy, "photo (scaled, z 544)")
    P.sprite("FrameClose.png", 668, 962.58, 2100)
