"""Morning routine at the alarm (10.6 s): the night shade over the bedroom, him asleep in bed,
the alarm clock on the bedside table with its hands pinned at the face centre. Marked: the
tap target's hint point, the closed eyes, the mouth, the zzz and air-conditioner points,
the clock's pin points and the done button."""


def room(P, asleep, blanket_y):
    P.sprite("SV_Bg.png", 384, 512, 1)
    P.sprite("SV_Character.png", 374, 495, 1)
    P.sprite("SV_Bad1.png", 381, blanket_y, 1)
    P.sprite("SV_Bad2.png", 384, 512, 1)
    if asleep:
        P.sprite("SV_CharacterEyeclose.png", 392, 571, 3)


def build(P):
    P.squeeze(0.8)
    P.view(0, -130, 768, 1024)
    room(P, True, 261)
    x, y = 130, 486
    ww, wh = P.size("SV_WatchPart1.png")
    P.sprite("SV_WatchPart1.png", x, y, 11, anchor=(0.5, 0.05))
    left, bottom = x - ww * 0.5, y - wh * 0.05  # part 1's own space: origin at its bottom left
    for k, (px, py), rot in ((2, (104.5, 105.9), 200), (3, (105.5, 108.9), 120), (4, (105.5, 105), 300)):
        P.sprite(f"SV_WatchPart{k}.png", left + px, bottom + py, 11, anchor=(0.5, 0.05), rotation=rot)
    P.point(left + 105, bottom + 106, "hands pin", "#00b0ff")
    P.sprite("Common_Transperent.png", 384, 512, 10)
    P.point(385, 276, "hint: tap bad1", "#ff1744")
    P.point(392, 571, "eyes", "#00c853")
    P.point(392, 497.75, "mouth", "#ff9100")
    P.point(456, 661, "zzz", "#ffffff")
    P.point(395, 915.75, "AC breeze", "#ffffff")
    P.point(698, 70, "done", "#ffffff")
