"""Photo screen while posing: backdrop 4, the look picked on the styling screens, the two buttons."""


def build(P):
    P.sprite("PhotoView_4.png", 384, 512)
    P.sprite("PV_GalleryBTN.png", 708, 60, 90)
    P.sprite("PV_CameraBTN.png", 708, 200, 90)
    for image in ("Dressup_body.png", "Dressup_Hair5.png", "Dressup_Beard9.png", "Dressup_Glass7.png",
                  "Dressup_Sticker6.png", "Dressup_Schooes10.png", "Dressup_Dress6.png"):
        P.sprite(image, 384, 512)
    P.sprite("menu.png", 65.52, 848.25 + 90, 200)
    P.point(384, 512, "centre (backdrop button burst)")
