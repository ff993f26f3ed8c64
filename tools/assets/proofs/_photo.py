"""The photo screen's common layout, shared by its proofs."""


def posing(P, backdrop, look):
    """Backdrop `backdrop`, the gallery and camera buttons, the character wearing `look`
    (hair, beard, glasses, sticker, shoes, dress numbers) and the pause button."""
    hair, beard, glass, sticker, shoes, dress = look
    P.sprite(f"PhotoView_{backdrop}.png", 384, 512)
    P.sprite("PV_GalleryBTN.png", 708, 60, 90)
    P.sprite("PV_CameraBTN.png", 708, 200, 90)
    for image in ("Dressup_body.png", f"Dressup_Hair{hair}.png", f"Dressup_Beard{beard}.png",
                  f"Dressup_Glass{glass}.png", f"Dressup_Sticker{sticker}.png", f"Dressup_Schooes{shoes}.png",
                  f"Dressup_Dress{dress}.png"):
        P.sprite(image, 384, 512)
    P.sprite("menu.png", 65.52, 848.25 + 90, 200)
