"""Tests of the grooming screens' pictures: every name the four screens load has a source, the
full-screen ones are 768 x 1024, numbered variants differ, and the art fits the points the
screens act on (rendered with rsvg-convert and read back pixel by pixel).

    python3 -m unittest tools/assets/test_grooming_art.py
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(os.path.dirname(os.path.dirname(HERE)), "resources")
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "proofs"))
import art  # noqa: E402
import _grooming_points as G  # noqa: E402
import test_art  # noqa: E402


def expand(pattern, values):
    return [pattern % v for v in values]


REQUIRED = (
    ["BeardView_Bg.png", "BeardView_Bg2.png", "Story.png", "character_Coman.png", "BeardBiew_Beard1.png",
     "BeardBiew_Beard2.png", "BeardView_panel.png", "BearView_shadow.png", "BeardView_soap.png", "Brush copy.png",
     "next.png", "BeardView_UseTool_3.png", "BeardBiew_Part.png", "BeardView_foam.png", "SawingView_ToolUSe2_1.png",
     "SawingView_ToolUSe4_1.png", "Wax_BG.png", "Wax_BG2.png", "Wax_Body1.png", "Wax_Body2.png", "Panel_next.png",
     "Panel_Prev.png", "SV_Bg.png", "SV_Character.png", "SV_CharacterEyeclose.png", "SV_ZoomRemote1_1.png",
     "SV_BrushPopup.png", "SV_Teeth.png", "SV_Dust.png", "SV_Brush.png", "SV_Brush1.png", "SV_Paste.png",
     "SV_PasteOnBrush.png", "SV_TeaPart1.png", "SV_TeaPart2.png"]
    + expand("BeardView_Dirt%d.png", range(1, 4)) + expand("BeardView_DirtLeaf%d.png", range(1, 5))
    + expand("BeardView_Tool%d.png", range(1, 4)) + expand("SawingView_Tool%d.png", range(1, 5))
    + expand("SawingView_ToolUSe%d.png", range(1, 5)) + expand("BeardBiew_Eyebrow%d.png", range(1, 8))
    + expand("Wax_Body_Shape%d.png", range(1, 9)) + expand("Wax_Mask%d.png", range(1, 9))
    + expand("Wax_Tool%d.png", range(1, 9)) + expand("Wax_UseTool%d.png", range(1, 7))
    + [f"Wax_hair_remover_part_{n}_{k}.png" for n in range(1, 9) for k in range(1, 4)]
    + expand("SV_Bad%d.png", (1, 2)) + expand("SV_WatchPart%d.png", range(1, 5))
    + expand("SV_PanelTool%d.png", range(1, 4)) + expand("SV_ZoomRemote%d.png", range(1, 4))
)

# Backgrounds drawn taller than the screen for its squeeze (the smallest they are shown with).
BACKDROPS = {"BeardView_Bg.png": 0.85, "BeardView_Bg2.png": 0.85, "Story.png": 0.85, "Wax_BG.png": 0.85,
             "Wax_BG2.png": 0.85, "SV_Bg.png": 0.8}

FULL_SCREEN = (["character_Coman.png", "Wax_Body1.png", "Wax_Body2.png", "SV_Bad2.png", "SV_BrushPopup.png",
                "SV_Teeth.png"] + expand("Wax_Body_Shape%d.png", range(1, 9)) + expand("Wax_Mask%d.png", range(1, 9)))

VARIANTS = [expand("BeardView_Dirt%d.png", range(1, 4)), expand("BeardView_DirtLeaf%d.png", range(1, 5)),
            expand("BeardBiew_Eyebrow%d.png", range(1, 8)), expand("Wax_Body_Shape%d.png", range(1, 9)),
            expand("Wax_Mask%d.png", range(1, 9)), expand("Wax_Tool%d.png", range(1, 9))]
VARIANTS += [[f"Wax_hair_remover_part_{n}_{k}.png" for n in range(1, 9)] for k in range(1, 4)]
VARIANTS += [[f"Wax_hair_remover_part_{n}_{k}.png" for k in range(1, 4)] for n in range(1, 9)]


def read_png(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA, non-interlaced PNG (rsvg's output)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", chunk[:10])
            assert (depth, colour) == (8, 6), f"{path}: not 8-bit RGBA"
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride, rows, prev = w * 4, [], bytearray(w * 4)
    for y in range(h):
        ft, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, rows


class GroomingPictureSetTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pictures, cls.errors = art.collect(os.path.join(RESOURCES, "art"))
        cls.tmp = tempfile.TemporaryDirectory()
        cls.cache = {}

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def image(self, name, zoom=1):
        """The picture rendered at `zoom` (full-screen ones are read at half size: a pure-Python
        PNG reader is slow and the points need no finer grain)."""
        key = (name, zoom)
        if key not in self.cache:
            svg = os.path.join(self.tmp.name, "p.svg")
            png = os.path.join(self.tmp.name, f"{zoom}_{name}")
            with open(svg, "w", encoding="utf-8") as f:
                f.write(self.pictures[name][0])
            subprocess.run(["rsvg-convert", "-z", str(zoom), "-o", png, svg], check=True)
            self.cache[key] = read_png(png)
        return self.cache[key]

    def alpha_at(self, name, sprite_pos, point, anchor=(0.5, 0.5)):
        """Alpha of picture `name` placed with its anchor at sprite_pos, at the layer point `point`."""
        zoom = 0.5 if name in FULL_SCREEN or name in BACKDROPS else 1
        w, h, rows = self.image(name, zoom)
        w, h = w / zoom, h / zoom
        px = point[0] - (sprite_pos[0] - anchor[0] * w)
        py = (sprite_pos[1] + (1 - anchor[1]) * h) - point[1]
        if not (0 <= px < w and 0 <= py < h):
            return 0
        return rows[int(py * zoom)][int(px * zoom) * 4 + 3]

    def covered(self, layers, points):
        """Points that none of the (picture, position) layers covers."""
        return [p for p in points if all(self.alpha_at(n, pos, p) < 128 for n, pos in layers)]

    def assert_on(self, name, sprite_pos, points, what):
        off = [p for p in points if self.alpha_at(name, sprite_pos, p) < 128]
        self.assertEqual(off, [], f"{what} not on {name}")

    def test_sources_are_clean_and_complete(self):
        self.assertEqual(self.errors, [])
        self.assertEqual([n for n in REQUIRED if n not in self.pictures], [])

    def test_full_screen_pictures_are_768_by_1024(self):
        for name in FULL_SCREEN:
            self.assertIn('width="768" height="1024"', self.pictures[name][0][:400], name)

    def test_backdrops_fill_the_window_under_their_squeeze(self):
        for name, squeeze in BACKDROPS.items():
            self.assertTrue(test_art.backdrop_fills(self.pictures[name][0], squeeze), name)

    def test_numbered_variants_differ_from_each_other(self):
        for names in VARIANTS:
            texts = [self.pictures[n][0] for n in names]
            self.assertEqual(len(set(texts)), len(texts), names[0])

    def test_rip_frames_share_one_size_so_the_strip_does_not_jump(self):
        for n in range(1, 9):
            sizes = {self.image(f"Wax_hair_remover_part_{n}_{k}.png")[:2] for k in (1, 2, 3)}
            self.assertEqual(len(sizes), 1, n)

    def test_stamp_mask_erases_in_the_middle_and_keeps_its_corners(self):
        w, h, rows = self.image("Brush copy.png")
        self.assertEqual(rows[h // 2][(w // 2) * 4 + 3], 0)
        for x, y in ((1, 1), (w - 2, 1), (1, h - 2), (w - 2, h - 2)):
            self.assertEqual(rows[y][x * 4:x * 4 + 4], b"\xff\xff\xff\xff")

    def test_beard_screens_fit_their_points(self):
        centre = (384, 512)
        self.assert_on("BeardView_Dirt1.png", G.DIRT[0], G.BRUSH_TARGETS[6:9], "beard brush targets")
        self.assert_on("BeardView_Dirt3.png", G.DIRT[2], G.BRUSH_TARGETS[:6] + G.BRUSH_TARGETS[9:], "hair brush targets")
        self.assert_on("character_Coman.png", centre, G.LEAVES + G.EYEBROW_HAIRS, "leaves and eyebrow hairs")
        # foam lies on his face or his beard: the bushy one when cleaning, stubble and locks when shaving
        face = [("character_Coman.png", centre)]
        beard = face + [("BeardBiew_Beard2.png", (386, 453.1))]
        self.assertEqual(self.covered(beard, G.SOAP_SPOTS), [])
        self.assertEqual(self.covered(beard, G.BEARD_PIECES), [], "the long locks grow where his beard grows")
        locks = [("BeardBiew_Part.png", p) for p in G.BEARD_PIECES]
        self.assertEqual(self.covered(face + [("BeardBiew_Beard1.png", (386, 453.1))] + locks, G.SOAP_SPOTS), [])
        # the mirror frame in front must leave the face, the foam and the leaves clear
        self.assertEqual([p for p in G.SOAP_SPOTS + G.LEAVES + G.EYEBROW_HAIRS
                          if self.alpha_at("BeardView_Bg.png", centre, p) > 0], [])

    def test_waxing_fits_its_points(self):
        centre = (384, 512)
        x, y, w, h = G.POWDER_RECT
        corners = [(x, y), (x + w, y), (x, y + h), (x + w, y + h)]
        self.assert_on("Wax_Body1.png", centre, G.BLOBS + G.CHECKPOINTS + G.STRIPS + corners, "waxing points")
        self.assertEqual([p for p in G.BLOBS + G.STRIPS if self.alpha_at("Wax_BG.png", centre, p) > 0], [])
        for n, pos in enumerate(G.STRIPS, 1):
            self.assert_on(f"Wax_Mask{n}.png", centre, [pos], f"strip {n}'s cream")
            self.assert_on(f"Wax_Body_Shape{n}.png", centre, [pos], f"strip {n}'s skin")
            self.assert_on(f"Wax_hair_remover_part_{n}_1.png", pos, [pos], f"strip {n}")

    def test_morning_routine_fits_its_points(self):
        self.assert_on("SV_CharacterEyeclose.png", (392, 571), [(392 - 37, 571), (392 + 37, 571)], "closed eyes")
        self.assert_on("SV_Character.png", (374, 495), [(392, 497.75), (392, 571)], "mouth and eyes")
        self.assert_on("SV_Bad1.png", (381, 261), [(385, 276)], "wake-up hint")
        self.assert_on("SV_ZoomRemote3.png", G.REMOTE_PARTS[2], [(224, 293.25)], "power-button hint")
        self.assert_on("SV_Brush.png", (462, 80), [(269, 100)], "paste drop point")
        self.assert_on("SV_Teeth.png", (384, 512), [(160 + 60, 457 + 70), (460, 457 + 70), (383, 497)], "mouth")
        # the hands' pin is the clock face's centre, (105, 106) from the clock's bottom left
        w, h, rows = self.image("SV_WatchPart1.png")
        pix = rows[h - 106][105 * 4:105 * 4 + 4]
        self.assertEqual(pix[3], 255)
        self.assertGreater(min(pix[:3]), 200, "the face centre is white")


if __name__ == "__main__":
    unittest.main()
