#!/usr/bin/env python3
"""Writes the level QA scripts of tests/qa/ from the step tables below.

  make_scripts.py --out DIR     write every level's script into DIR
  make_scripts.py --check DIR   compare the scripts in DIR with what --out would write: names the
                                first differing line of each script that differs and exits 1;
                                exits 0 when all are equal

The points of levels 0 to 3 are layer points, the numbers of src/screens/; a script touches them
where they are drawn, on the layer squeezed about y 512. A drag is a start point and legs: a
glide is cut into frames by the drag's pace, a rub visits its points a frame each. The styling
and photo levels were played on the picture, so their taps are picture points.
"""
import argparse
import math
import os
import sys

# --- how a script is written ---------------------------------------------------------------


class Pace:
    """A glide's frames from its length: each frame goes at most, or at least, a step."""

    def __init__(self, at_most=None, at_least=None):
        self.at_most, self.at_least = at_most, at_least

    def frames(self, length):
        if self.at_most:
            return max(1, math.ceil(length / self.at_most))
        return max(1, math.floor(length / self.at_least))


class Glide:
    """A straight leg to `to`, a move a frame: `frames` of them, or as many as the pace gives."""

    def __init__(self, to, frames=None):
        self.to, self.frames = to, frames

    def points(self, start, pace):
        (x0, y0), (x1, y1) = start, self.to
        n = self.frames or pace.frames(math.hypot(x1 - x0, y1 - y0))
        return [(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n) for i in range(1, n + 1)]


class Rub:
    """The points in turn, a frame each, `times` over, then the `end` points."""

    def __init__(self, points, times=1, end=()):
        self.visits = list(points) * times + list(end)
        self.to = self.visits[-1]

    def points(self, start, pace):
        return self.visits


def offset(point, dx, dy):
    return (point[0] + dx, point[1] + dy)


def rub_around(centre, offsets, times, end=()):
    """A rub whose points are offsets from `centre`."""
    return Rub([offset(centre, *d) for d in offsets], times, [offset(centre, *d) for d in end])


class Script:
    """One level's script, line by line.

    The scripts were first laid out level by level, and each level keeps its layout: the frame's
    wait, a coordinate's decimals, the column of end-of-line notes, whether a finger lifted gets a
    frame of its own before the next line. Whole numbers in a table are written as they are
    (381), computed ones with the level's decimals (381.0, or 381 where trailing zeros go).
    """

    def __init__(self, name, squeeze=1.0, frame=0.017, decimals=2, trim_zero=False, column=24,
                 frame_after_up=True, pace=None):
        self.name = name
        self.squeeze = squeeze  # the layer is drawn squeezed this much about y 512
        self.frame = frame
        self.decimals = decimals
        self.trim_zero = trim_zero
        self.column = column  # the characters before a note's '#'
        self.frame_after_up = frame_after_up
        self.pace = pace
        self.lines = []

    def number(self, value):
        if isinstance(value, int):
            return str(value)
        text = repr(round(value, self.decimals))
        return text[:-2] if self.trim_zero and text.endswith(".0") else text

    def drawn(self, point):
        """A layer point where the squeezed layer draws it, as the script writes it."""
        x, y = point
        return f"{self.number(x)} {self.number(512 + (y - 512) * self.squeeze)}"

    def line(self, text, note=None, column=None):
        self.lines.append(text if note is None else f"{text:<{column or self.column}}# {note}")

    def comment(self, *lines):
        self.lines.extend(f"# {text}" for text in lines)

    def blank(self):
        self.lines.append("")

    def scene(self, name):
        self.line(f"scene {name}")

    def wait(self, seconds, note=None):
        self.line(f"wait {seconds!r}", note)

    def shot(self, stem, after=None):
        """A screenshot, `after` seconds on when given."""
        if after is not None:
            self.wait(after)
        self.line(f"shot out/qa/{self.name}/{stem}.png")

    def dump(self, file):
        self.line(f"dump out/qa/{self.name}/{file}")

    def tap(self, point, note=None, column=None):
        """A tap on a point of the picture."""
        self.line(f"tap {self.number(point[0])} {self.number(point[1])}", note, column)

    def tap_layer(self, point, note=None, column=None):
        """A tap on a layer point, where it is drawn."""
        self.line(f"tap {self.drawn(point)}", note, column)

    def drag(self, start, legs, pace=None, shots=None, shots_before_wait=None, up_at=None, then=None):
        """Down at `start`, a move a frame along the legs, up where the last leg ends (or `up_at`).

        Glides go at `pace`, or at the level's. `shots` maps a move's number (from 1) to a shot
        after its frame, `shots_before_wait` to one between the move and its frame's wait.
        `then` is a wait once the finger is up.
        """
        shots, early = shots or {}, shots_before_wait or {}
        self.line(f"down {self.drawn(start)}")
        self.wait(self.frame)
        at, count = start, 0
        for leg in legs:
            for point in leg.points(at, pace or self.pace):
                count += 1
                self.line(f"move {self.drawn(point)}")
                if count in early:
                    self.shot(early[count])
                self.wait(self.frame)
                if count in shots:
                    self.shot(shots[count])
                at = point
        self.line(f"up {self.drawn(up_at or legs[-1].to)}")
        if self.frame_after_up:
            self.wait(self.frame)
        if then is not None:
            self.wait(then)

    def text(self):
        return "\n".join(self.lines) + "\n"


# --- level 0, the morning routine (SleepView) ----------------------------------------------

BED = (381, 261)
REMOTE_ICON, BRUSHING_ICON, CUP_HOME = (701, 827), (710, 607), (707, 407)  # panelToolHomes
REMOTE_OFF_BUTTON = (220, 295.75)  # zoomRemote[2]
PASTE_HOME, BRUSH_HEAD = (572, 312), (269, 100)  # the paste lands once it covers the brush head
BRUSH_HOME = (462, 80)
MOUTH = (390, 500)  # the brush head over the mouth
TEA_TARGET = (392, 497.75)
MORNING_DONE = (698, 70)
# Side to side over the teeth and back, a frame a point.
BRUSHING_PASS = [(330, 488), (360, 512), (390, 488), (420, 512), (450, 488),
                 (480, 512), (450, 488), (420, 512), (390, 488), (360, 512)]


def level0_morning(s):
    s.comment("Level 0, the morning routine, played from the level map to the done button and back.",
              "Touches are picture points; the level's layer is squeezed 0.8 about y 512, so a layer",
              "point (x, y) is touched at (x, 512 + (y - 512) * 0.8). One finger move per frame.")
    s.blank()
    s.scene("Level_screen")
    s.wait(4.2, "the loading card")
    s.shot("00_map")
    s.tap((513, 201), "level 0 on the map")
    s.wait(1.2, "the map starts the level 1 s later")
    s.shot("01_night")
    s.shot("02_watch_ticking", after=1.5)
    # The notes after the level's own taps start a little left of the others'.
    s.tap_layer(BED, "the bed before the alarm: nothing happens", column=22)
    s.wait(9.0, "the alarm rings 10.6 s into the level")
    s.shot("03_alarm_rings")
    s.tap_layer(BED, "wake up", column=22)
    s.shot("04_awake_burst", after=0.2)
    s.shot("05_remote_icon_hint", after=0.6)
    s.tap_layer(REMOTE_ICON, "the remote icon on the side panel", column=22)
    s.shot("06_remote_zoomed", after=0.7)
    s.tap_layer(REMOTE_OFF_BUTTON, "the remote's button: the air conditioner stops", column=19)
    s.shot("07_ac_off", after=0.3)
    s.shot("08_brush_icon_hint", after=1.0)
    s.tap_layer(BRUSHING_ICON, "the brushing icon opens the popup", column=22)
    s.shot("09_brush_popup", after=0.5)

    s.blank()
    s.comment("the paste onto the brush head")
    s.drag(PASTE_HOME, [Glide(BRUSH_HEAD, frames=24)], then=0.2)
    s.shot("10_paste_sliding")
    s.shot("11_paste_on_brush", after=0.6)

    s.blank()
    s.comment("brushing, let go half way: the brush goes home, the dirt stays half cleaned")
    s.drag(BRUSH_HOME, [Glide(MOUTH, frames=20), Rub(BRUSHING_PASS, times=2)], shots={40: "12_brushing"},
           up_at=MOUTH, then=0.3)
    s.shot("13_brush_going_home")
    s.shot("14_hint_again", after=0.5)

    s.blank()
    s.comment("picked up again, brushing goes on to the clean teeth")
    s.drag(BRUSH_HOME, [Glide(MOUTH, frames=20), Rub(BRUSHING_PASS, times=3)], up_at=MOUTH, then=0.2)
    s.shot("15_teeth_clean")
    s.shot("16_tea_hint", after=1.0)

    s.blank()
    s.comment("the cup to the mouth")
    s.drag(CUP_HOME, [Glide(TEA_TARGET, frames=24)], then=0.5)
    s.shot("17_cup_at_mouth")
    s.shot("18_tea_drunk", after=1.0)
    s.shot("19_complete", after=1.2)
    s.tap_layer(MORNING_DONE, "done", column=23)
    s.shot("20_back_on_map", after=0.7)
    s.dump("dump.json")


# --- level 1, beard cleaning (BeardCleanView) ----------------------------------------------

TRAY_OFFSET = 90  # the beard levels' tools sit this much lower on the tall screen
BRUSH_TRAY = (125.42, 108.66 - TRAY_OFFSET)
SOAP_TRAY = (387.99, 98.68 - TRAY_OFFSET)
SHOWER_TRAY = (640.58, 123.64 - TRAY_OFFSET)
LEAVES = [(273.18, 883.39), (263.2, 786.55), (394.98, 902.36), (504.8, 841.46)]
BRUSH_TARGETS = [(348.06, 811.51), (350.06, 854.44), (425.93, 877.4), (420.94, 843.46), (517.78, 800.53),
                 (506.8, 768.58), (290.15, 498.02), (318.11, 424.14), (457.88, 491.03), (314.11, 829.48)]
BRUSH_ORDER = [8, 0, 1, 3, 2, 4, 5, 6, 7, 8]  # target 9 is scrubbed on the way
# The 38 foam spots of both beard levels (BeardFoamSpots.h), spot 1 first.
FOAM_SPOTS = [
    (300.14, 722.65), (351.05, 721.66), (394.98, 716.66), (439.91, 725.65), (484.83, 724.65),
    (522.77, 690.71), (525.77, 634.8), (519.78, 586.88), (457.88, 587.88), (476.85, 554.93),
    (514.78, 526.98), (494.82, 590.87), (506.8, 479.05), (466.86, 497.02), (438.91, 466.08),
    (478.84, 435.13), (466.86, 387.2), (423.93, 416.16), (428.93, 358.25), (379.01, 359.25),
    (378.01, 405.18), (388.99, 458.09), (335.08, 368.24), (308.12, 399.19), (334.08, 443.11),
    (332.08, 480.05), (287.16, 443.11), (261.2, 479.05), (297.14, 510), (336.08, 550.94),
    (335.08, 583.88), (252.22, 529.97), (286.16, 565.91), (258.21, 594.86), (294.15, 586.88),
    (254.21, 637.79), (259.2, 695.7), (312.12, 727.65),
]
BEARD_DONE = (698, 150)  # the done button of levels 1 to 3


def level1_beard_clean(s):
    s.comment("Level 1, beard cleaning, played from the map as a child would: leaves, brush, soap, shower,",
              "then the done button back to the map. Touch points are picture points (the level's layer is",
              "squeezed 0.85 about y 512). Screenshots go to out/qa/level1_beard_clean/.")
    s.scene("Level_screen")
    s.wait(4.2, "the loading card")
    s.tap((123, 350), "level 1 on the map")
    s.shot("01_intro", after=1.1)
    s.wait(2.0, "the intro card leaves after 2 s")
    s.wait(0.6, "the hint hand swings in")
    s.shot("02_leaves_and_hint")
    s.comment("the four leaves")
    for leaf in LEAVES:
        s.tap_layer(leaf)
    s.shot("03_brush_ready", after=0.3)

    s.comment("the brush, scrubbed over the dirt")
    # The bristles stamp 10 left of and 80 above the finger; at each target a short scrub out and back.
    legs = []
    for target in BRUSH_ORDER:
        finger = offset(BRUSH_TARGETS[target], 10, -80)
        legs += [Glide(finger), Glide(offset(finger, 25, 10)), Glide(finger)]
    s.drag(BRUSH_TRAY, legs, pace=Pace(at_least=10), shots_before_wait={110: "04_brushing"}, then=0.3)
    s.shot("05_brush_done")

    s.comment("the soap, rubbed back and forth on the cheek")
    cheek = FOAM_SPOTS[16]
    s.drag(SOAP_TRAY, [Glide(cheek), rub_around(cheek, [(8, 0), (-8, 0)], times=50)], pace=Pace(at_least=12),
           shots_before_wait={70: "06_soaping"}, then=0.3)
    s.shot("07_foam")

    s.comment("the shower, swept over the foam until it is gone")
    s.drag(SHOWER_TRAY, [Glide(spot) for spot in FOAM_SPOTS[:35]], pace=Pace(at_least=12),
           shots={30: "08_rinsing"}, then=0.3)
    s.wait(1.2, "the celebration comes 1 s after the rinse")
    s.shot("09_complete")
    s.tap_layer(BEARD_DONE, "done", column=29)
    s.shot("10_back_on_the_map", after=0.7)
    s.dump("end.json")


# --- level 2, the shave (BeardSaving) ------------------------------------------------------

CREAM_TRAY = (125.42, 105.67 - TRAY_OFFSET)
SCISSORS_TRAY = (323.1, 107.66 - TRAY_OFFSET)
SHAVER_TRAY = (495.82, 106.67 - TRAY_OFFSET)
PLUCKER_TRAY = (660.55, 106.67 - TRAY_OFFSET)
# The beard pieces; the stubble patches the shaver must reach lie under them.
BEARD_PIECES = [
    (488.83, 553.93), (488.83, 513), (495.82, 472.07), (447.89, 475.06), (475.85, 455.09),
    (486.83, 434.13), (257.21, 540.95), (277.18, 516.99), (295.15, 503.01), (255.21, 473.06),
    (277.18, 455.09), (296.14, 403.18), (302.13, 436.12), (327.09, 418.15), (347.06, 422.15),
    (376.01, 418.15), (413.95, 420.15), (458.88, 405.18), (425.93, 381.21), (380.01, 373.23),
]
EYEBROW_HAIRS = [(339.07, 674.73), (314.11, 688.71), (291.15, 688.71), (430.92, 675.73),
                 (451.89, 687.71), (475.85, 686.71), (492.82, 673.73)]


def level2_beard_shave(s):
    s.comment("Level 2, the shave, played from the map as a child would: the cream over the beard, the",
              "scissors over the foam and the beard pieces, the shaver over the stubble, the plucker under",
              "the stray eyebrow hairs, then the done button back to the map. Touches are picture points;",
              "the level is squeezed 0.85 about y 512. Generated moves: at most 24 points per frame "
              "(20 for the shaver).")
    s.scene("Level_screen")
    s.wait(4.2)
    s.comment("level 2's button")
    s.tap((348, 439.75))
    s.shot("01-start", after=1.5)

    s.comment("cream: over every spot of the beard")
    s.drag(CREAM_TRAY, [Glide(spot) for spot in FOAM_SPOTS], shots={64: "02-cream-in-hand"}, then=0.5)
    s.shot("03-cream-done")

    s.comment("scissors: through the foam, then through the beard pieces")
    s.drag(SCISSORS_TRAY, [Glide(p) for p in FOAM_SPOTS + BEARD_PIECES], shots={42: "04-scissors-in-hand"},
           then=1.2)
    s.shot("05-scissors-done")

    s.comment("shaver: the finger runs below each stubble patch (the head shaves above the finger)")
    # The shaver's stamps land 10 left of and 80 above the finger.
    s.drag(SHAVER_TRAY, [Glide(offset(piece, 10, -80)) for piece in BEARD_PIECES], pace=Pace(at_most=20),
           shots={56: "06-shaver-in-hand"}, then=0.5)
    s.shot("07-shaver-done")

    s.comment("plucker: the tips reach 70 points above the finger")
    s.drag(PLUCKER_TRAY, [Glide(offset(hair, 0, -70)) for hair in EYEBROW_HAIRS],
           shots={37: "08-plucker-in-hand"}, then=2.5)
    s.shot("09-complete")
    s.comment("done button")
    s.tap_layer(BEARD_DONE)
    s.shot("10-map", after=0.7)
    s.dump("dump.json")


# --- level 3, body waxing (BodyWaxing) -----------------------------------------------------

FOAM_TOOL, SHOWER_TOOL, CREAM_TOOL = (184.33, 2.84), (343.07, 32.79), (538.75, 5.33)
STRIP_TOOL, RAZOR_TOOL, POWDER_TOOL = FOAM_TOOL, SHOWER_TOOL, CREAM_TOOL  # the same places, page two
PAGE_TWO_BUTTON = (722.44, 85.3)  # a picture point
CHEST = (300, 700)
WAX_STRIPS = [(243.23, 842.05), (527.76, 851.44), (273.18, 662.34), (502.8, 665.86),
              (281.17, 536.67), (504.8, 534.32), (294.15, 414.51), (488.83, 414.51)]
# The checkpoints the cream and the razor have to uncover.
CHECKPOINTS = [
    (214.28, 880.81), (273.18, 889.03), (349.06, 886.68), (438.91, 894.9), (526.77, 896.07),
    (202.3, 809.16), (278.17, 822.08), (357.04, 822.08), (456.88, 820.9), (564.7, 837.35),
    (203.3, 717.54), (309.12, 736.34), (482.84, 741.04), (608.63, 743.38), (229.25, 611.84),
    (378.01, 629.45), (517.78, 629.45), (216.28, 512.0), (332.08, 509.65), (453.88, 512.0),
    (553.72, 515.52), (263.2, 393.37), (372.02, 399.24), (482.84, 398.07), (563.7, 418.04),
    (554.72, 725.77), (296.14, 651.77), (414.95, 695.23), (407.96, 562.51), (280.17, 460.32),
]
# Across the body and back, from the shoulders down.
CHECKPOINT_ORDER = [0, 1, 2, 3, 4, 9, 8, 7, 6, 5, 10, 11, 27, 12, 25, 13, 16, 15, 26, 14,
                    17, 18, 28, 19, 20, 24, 23, 22, 29, 21]
POWDER_SPOT = (400, 620)


def over_every_checkpoint():
    """The cream's and the razor's way: their stamps land 10 left of and 40 above the finger, and
    at each checkpoint the finger nudges 3 points right."""
    legs = []
    for index in CHECKPOINT_ORDER:
        finger = offset(CHECKPOINTS[index], 10, -40)
        legs += [Glide(finger), Glide(offset(finger, 3, 0))]
    return legs


def shower_rows():
    """Rows 60 points apart from the top down, swept from x 170 to 610 and back in steps of 40."""
    legs = []
    for row, y in enumerate(range(900, 359, -60)):
        xs = range(170, 611, 40)
        legs += [Glide((x, y)) for x in (reversed(xs) if row % 2 else xs)]
    return legs


def level3_body_waxing(s):
    s.comment("Level 3, body waxing, played from the level map to the done button and back, "
              "as a child would.",
              "Points are picture points: the level squeezes its layer to 0.85 about y 512.",
              "Each touch event is dispatched at the start of the next frame, so every one is followed by a "
              "one-frame wait.")
    s.scene("Level_screen")
    s.wait(4.3, "the loading card")
    s.shot("00_map")
    s.tap((650, 560), "level 3")
    s.shot("01_start", after=1.5)

    s.comment("1. foam: rub one spot of the chest until the foam is on")
    s.drag(FOAM_TOOL, [Glide(CHEST), rub_around(CHEST, [(6, 0), (0, 0)], times=45)],
           shots={56: "02_foam_rubbing"})
    s.shot("03_foam_done")

    s.comment("2. shower: sweep the body row by row until the foam is rinsed off")
    s.drag(SHOWER_TOOL, [Glide((170, 900))] + shower_rows(), shots={84: "04_shower"})
    s.shot("05_shower_done")

    s.comment("3. wax cream over the whole body")
    s.drag(CREAM_TOOL, over_every_checkpoint(), shots={124: "06_cream_done"})
    s.comment("the tray's second page")
    s.tap(PAGE_TWO_BUTTON)
    s.shot("07_page_two", after=0.3)

    s.comment("4. the eight strips, one drag each, then rip them off")
    for number, strip in enumerate(WAX_STRIPS):
        s.drag(STRIP_TOOL, [Glide(strip)], pace=Pace(at_most=60))
        if number == 0:
            s.shot("08_first_strip")
    s.shot("09_strips_placed")
    s.tap_layer(WAX_STRIPS[0])
    s.shot("10_ripping", after=0.3)
    s.wait(0.75)
    for strip in WAX_STRIPS[1:]:
        s.tap_layer(strip)
        s.wait(1.05)
    s.shot("11_stripped", after=1.0)

    s.comment("5. razor over the whole body")
    s.drag(RAZOR_TOOL, over_every_checkpoint(), shots={123: "12_razor_done"})

    s.comment("6. powder over the middle of the body")
    powder = rub_around(POWDER_SPOT, [(10, 0), (-10, 0)], times=42, end=[(10, 0)])
    s.drag(POWDER_TOOL, [Glide(POWDER_SPOT), powder], shots={55: "13_powder"}, up_at=POWDER_SPOT, then=1.2)
    s.shot("14_complete")
    s.tap_layer(BEARD_DONE)
    s.shot("15_back_on_map", after=0.7)
    s.dump("end.json")


# --- levels 4 and 5, makeup and dress-up (Makeup, Dressup) ---------------------------------

CATEGORY_WAIT = 0.75  # the panel slides in and its first thumbnails grow
FIRST_SECONDS = "the screen ignores touches for its first 2 s"
THUMBNAIL_WAITS = ("Waits after a category or page tap last until its thumbnails have grown: thumbnail n",
                   "waits n x 0.1 s, then grows for 0.5 s.")


class Panel:
    """A styling level's picture points: the category buttons, the next-page arrow, the slots."""

    def __init__(self, categories, next_page, slots):
        self.categories, self.next_page = categories, next_page
        self.slots = dict(zip(("top", "middle", "bottom"), slots))


MAKEUP = Panel({"hair": (88, 115), "beard": (267, 103), "glasses": (443, 105), "stickers": (654, 113)},
               next_page=(710, 326), slots=[(703, 711), (703, 566), (703, 437)])
DRESSUP = Panel({"hair": (75, 717), "beard": (75, 617), "glasses": (73, 518), "sticker": (75, 418),
                 "dress": (73, 316), "shoes": (73, 216)},
                next_page=(710, 301), slots=[(703, 719), (703, 566), (703, 427)])


def choose(s, panel, category, slot, pages=(), settle=None, shot=None, panel_shot=None, pages_shot=None,
           named=False):
    """Opens a category, turns its pages (a wait after each), taps a slot and waits `settle`.

    The shots: of the opened panel, of the last page, of the pick. `named` notes what the page
    and slot taps are.
    """
    s.tap(panel.categories[category])
    s.wait(CATEGORY_WAIT)
    if panel_shot:
        s.shot(panel_shot)
    for wait in pages:
        s.tap(panel.next_page, "next page" if named else None)
        s.wait(wait)
    if pages_shot:
        s.shot(pages_shot)
    s.tap(panel.slots[slot], f"{slot} slot" if named else None)
    if settle:
        s.wait(settle)
    if shot:
        s.shot(shot)


def styling_level(s, panel, picks):
    """The picks of a styling level, each under its heading."""
    s.wait(2.0, FIRST_SECONDS)
    s.comment(*THUMBNAIL_WAITS)
    for heading, pick in picks:
        s.blank()
        s.comment(heading)
        choose(s, panel, **pick)
    s.blank()


def level4_makeup(s):
    s.comment("Level 4, makeup, from the map: hair, beard, glasses and a sticker, the confetti, the done",
              "button and back to the map. Points are on the drawn picture (the level squeezes 0.85 about",
              "y 512), so a layer point (x, y) is tapped at (x, 512 + (y - 512) * 0.85).")
    s.scene("Level_screen")
    s.wait(4.2, "the loading card")
    s.tap((424, 660), "level 4 on the map")
    s.wait(1.05, "the map leaves after 1 s")
    s.shot("01_start")
    styling_level(s, MAKEUP, [
        ("Hair: the panel slides in; the second page; hair thumbnail 4 (hair 5)",
         dict(category="hair", pages=[1.05], slot="middle", settle=0.2, panel_shot="02_hair_panel",
              shot="03_hair_picked", named=True)),
        ("Beard: the first page, bottom slot (beard 3)",
         dict(category="beard", slot="bottom", settle=0.3, shot="04_beard_picked")),
        ("Glasses: the first page, top slot (glasses 0)",
         dict(category="glasses", slot="top", settle=0.3, shot="05_glasses_picked")),
        ("Stickers: three pages on to the lone thumbnail 9, then pick it: the set is complete",
         dict(category="stickers", pages=[1.05, 1.35, 1.45], pages_shot="06_sticker_last_page", slot="top",
              settle=0.5, shot="07_complete")),
    ])
    s.comment("Done: it acts as the finger lifts, straight back to the map")
    s.tap((175, 800))
    s.shot("08_map", after=0.1)
    s.dump("dump.json")


def level5_dressup(s):
    s.comment("Level 5, dress-up, from the map: hair, beard, glasses, a sticker, a dress and shoes, the",
              "confetti of the completion, the done button and back to the map. Points are on the drawn",
              "picture (the level squeezes 0.85 about y 512): a layer point (x, y) is at",
              "(x, 512 + (y - 512) * 0.85).")
    s.scene("Level_screen")
    s.wait(4.2, "the loading card")
    s.tap((114, 594), "level 5 on the map")
    s.wait(1.05, "the map leaves after 1 s")
    s.shot("01_start")
    styling_level(s, DRESSUP, [
        ("Hair: the panel slides in; bottom slot of the first page (hair 3)",
         dict(category="hair", slot="bottom", settle=0.3, panel_shot="02_hair_panel", shot="03_hair_picked")),
        ("Beard: next page, middle slot (beard 5)", dict(category="beard", pages=[1.05], slot="middle")),
        ("Glasses: first page, bottom slot (glasses 2)", dict(category="glasses", slot="bottom")),
        ("Sticker: first page, middle slot (sticker 1)",
         dict(category="sticker", slot="middle", settle=0.3, shot="04_head_done")),
        ("Dress: next page, top slot (dress 4)",
         dict(category="dress", pages=[1.05], slot="top", settle=0.3, shot="05_dress_picked")),
        ("Shoes: two pages on, top slot (shoes 7): all six chosen; the poll completes within 0.5 s",
         dict(category="shoes", pages=[1.05, 1.35], slot="top", settle=0.6, shot="06_complete")),
    ])
    s.comment("Done: it acts as the finger comes down; the map follows 0.5 s later")
    s.tap((698, 204))
    s.shot("07_leaving", after=0.2)
    s.shot("08_map", after=0.35)
    s.dump("dump.json")


# --- level 6, the photo (PhotoView) --------------------------------------------------------

BACKDROP_BUTTON, CAMERA_BUTTON, FRAME_CLOSE = (708, 150), (708, 262), (668, 872)
PAUSE_BUTTON, PAUSE_YES = (66, 853), (134, 152)


def next_backdrops(s, count, settle):
    """`count` taps on the backdrop button 0.1 s apart, then `settle`."""
    for tap in range(count):
        s.tap(BACKDROP_BUTTON)
        s.wait(settle if tap == count - 1 else 0.1)


def level6_photo(s):
    s.comment("Level 7, the photo: from the map through the backdrops and a photo, back to the map.",
              "Touches are points of the picture: the photo screen is squeezed 0.8 about y 512, so a layer",
              "point (x, y) is at (x, 512 + (y - 512) * 0.8); the map is squeezed 0.85.")
    s.scene("Level_screen")
    s.wait(4.2, "the loading card")
    s.shot("01_map")
    s.tap((157, 762), "level 7's button (index 6)")
    s.shot("02_posing", after=1.2)

    s.blank()
    s.comment("The backdrop button cycles 2, 3, 4, 5, 1, 2.")
    for count, stem in [(1, "03_backdrop2"), (2, "04_backdrop4"), (3, "05_backdrop2_again")]:
        next_backdrops(s, count, 0.5)
        s.shot(stem)

    s.blank()
    s.comment("The camera: the photo grows in its frame.")
    s.tap(CAMERA_BUTTON)
    s.shot("06_frame_growing", after=0.1)
    s.shot("07_framed", after=0.6)
    s.tap(BACKDROP_BUTTON, "the backdrop button is deaf while the photo is framed")
    s.wait(0.1)
    s.tap(FRAME_CLOSE, "close the frame")
    s.shot("08_closed", after=0.5)

    s.blank()
    s.comment("Another backdrop and a second photo.")
    next_backdrops(s, 1, 1.0)
    s.tap(CAMERA_BUTTON)
    s.shot("09_second_photo", after=0.7)
    s.tap(FRAME_CLOSE)
    s.wait(0.1)

    s.blank()
    s.comment("Leave through the pause panel.")
    s.tap(PAUSE_BUTTON, "pause")
    s.shot("10_pause_popup", after=0.3)
    s.tap(PAUSE_YES, "yes")
    s.shot("11_back_on_map", after=0.5)
    s.dump("dump.json")


# --- the levels and their layouts ----------------------------------------------------------

LEVELS = [
    ("level0_morning", dict(squeeze=0.8, frame_after_up=False), level0_morning),
    ("level1_beard_clean", dict(squeeze=0.85, frame=0.0167, decimals=1, column=30, frame_after_up=False),
     level1_beard_clean),
    ("level2_beard_shave", dict(squeeze=0.85, trim_zero=True, pace=Pace(at_most=24)), level2_beard_shave),
    ("level3_body_waxing", dict(squeeze=0.85, trim_zero=True, column=25, pace=Pace(at_most=45)),
     level3_body_waxing),
    ("level4_makeup", dict(column=29), level4_makeup),
    ("level5_dressup", dict(column=29), level5_dressup),
    ("level6_photo", dict(column=30), level6_photo),
]


def scripts():
    """Every level's script: file name to text."""
    texts = {}
    for name, layout, steps in LEVELS:
        script = Script(name, **layout)
        steps(script)
        texts[f"{name}.script"] = script.text()
    return texts


# --- the command line ----------------------------------------------------------------------


def first_difference(expected, found):
    """Where `found` first differs from `expected`, as a message; None when they are equal."""
    want, have = expected.split("\n"), found.split("\n")
    for number, (a, b) in enumerate(zip(want, have), 1):
        if a != b:
            return f"line {number}: expected {a!r}, found {b!r}"
    if len(want) == len(have):
        return None
    # One is the other with lines added at the end; the last line of each is the empty tail.
    number = min(len(want), len(have))
    if len(want) > len(have):
        return f"line {number}: expected {want[number - 1]!r}, found the end of the file"
    return f"line {number}: expected the end of the file, found {have[number - 1]!r}"


def check(folder):
    texts = scripts()
    problems = []
    for file, text in texts.items():
        path = os.path.join(folder, file)
        try:
            with open(path, "rb") as f:
                found = f.read().decode("utf-8", errors="replace")
        except OSError as e:
            problems.append(f"{path}: cannot be read: {e.strerror}")
            continue
        message = first_difference(text, found)
        if message:
            problems.append(f"{path}: {message}")
    # A script beside them that the tables do not write would escape this check.
    strays = sorted(f for f in os.listdir(folder) if f.endswith(".script") and f not in texts) \
        if os.path.isdir(folder) else []
    problems += [f"{os.path.join(folder, f)}: not written by tools/qa/make_scripts.py" for f in strays]
    for problem in problems:
        print(problem)
    if problems:
        print(f"tools/qa/make_scripts.py --out {folder} rewrites the scripts from its tables")
    return 1 if problems else 0


def write(folder):
    os.makedirs(folder, exist_ok=True)
    for file, text in scripts().items():
        with open(os.path.join(folder, file), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--out", metavar="DIR", help="write the scripts into DIR")
    mode.add_argument("--check", metavar="DIR", help="compare the scripts in DIR with what --out would write")
    args = parser.parse_args()
    return write(args.out) if args.out else check(args.check)


if __name__ == "__main__":
    sys.exit(main())
