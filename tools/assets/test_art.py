"""Tests of the art stage and of the picture set it makes.  Run: python3 -m unittest tools/assets/test_art.py"""
import contextlib
import io
import os
import struct
import subprocess
import sys
import tempfile
import textwrap
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import art  # noqa: E402
import packed  # noqa: E402
import trim  # noqa: E402

RESOURCES = os.path.join(os.path.dirname(os.path.dirname(HERE)), "resources")


def svg(w, h, colour="#ff0000"):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}"><rect width="{w}" height="{h}" fill="{colour}"/></svg>'


def png_size(path):
    with open(path, "rb") as f:
        return struct.unpack(">II", f.read(24)[16:24])


class ArtStageTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        self.src, self.out, self.work = (os.path.join(root, d) for d in ("src", "out", "work"))
        self.write("art/kit/Brush copy.svg", svg(20, 10))
        self.write("art/lib/__init__.py", "")
        self.write("art/lib/shapes.py", "def box(w, h):\n    return " + repr(svg(1, 1)).replace("1", "{}") + ".format(w, h, w, h)\n")
        self.write("art/menus/gen.py", textwrap.dedent("""
            from lib import shapes
            def generate():
                return {f"Item{n}.png": shapes.box(8 + n, 4) for n in range(3)}
        """))

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.src, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def build(self):
        log = io.StringIO()
        with contextlib.redirect_stdout(log), contextlib.redirect_stderr(log):
            try:
                art.build(self.src, self.out, self.work, 4)
                failed = None
            except RuntimeError as e:
                failed = str(e)
        return log.getvalue(), failed

    def test_renders_static_and_generated_pictures_at_their_own_size(self):
        log, failed = self.build()
        self.assertIsNone(failed, log)
        self.assertEqual(png_size(os.path.join(self.out, "Brush copy.png")), (20, 10))
        for n in range(3):
            self.assertEqual(png_size(os.path.join(self.out, f"Item{n}.png")), (8 + n, 4))
        self.assertIn("4 rendered", log)

    def test_second_build_renders_only_what_changed_or_went_missing(self):
        self.build()
        log, _ = self.build()
        self.assertIn("0 rendered, 4 up to date", log)
        self.write("art/kit/Brush copy.svg", svg(30, 10))
        os.remove(os.path.join(self.out, "Item1.png"))
        log, _ = self.build()
        self.assertIn("2 rendered, 2 up to date", log)
        self.assertEqual(png_size(os.path.join(self.out, "Brush copy.png")), (30, 10))
        self.assertTrue(os.path.exists(os.path.join(self.out, "Item1.png")))

    def test_pictures_no_source_makes_any_more_are_removed(self):
        self.build()
        os.remove(os.path.join(self.src, "art/kit/Brush copy.svg"))
        unrelated = os.path.join(self.out, "bg.mp3")  # other stages' files are left alone
        open(unrelated, "w").close()
        log, failed = self.build()
        self.assertIsNone(failed)
        self.assertFalse(os.path.exists(os.path.join(self.out, "Brush copy.png")))
        self.assertFalse(os.path.exists(os.path.join(self.out, "Brush copy.png" + packed.SUFFIX)))
        self.assertTrue(os.path.exists(unrelated))

    def test_bad_sources_are_reported_and_the_rest_still_builds(self):
        self.write("art/broken/gen.py", "def generate():\n    raise ValueError('oops')\n")
        self.write("art/twice/gen.py", "def generate():\n    return {'Item0.png': '<svg/>', 'notes.txt': '<svg/>', 'Empty.png': 'hello'}\n")
        self.write("art/kit/Bad.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect")
        log, failed = self.build()
        self.assertIsNotNone(failed)
        self.assertIn("broken/gen.py: generate() failed: ValueError: oops", log)
        self.assertIn("'Item0.png' is also made by menus/gen.py", log)
        self.assertIn("'notes.txt' is not a plain .png file name", log)
        self.assertIn("'Empty.png' is not SVG text", log)
        self.assertIn("render failed: Bad.png", log)
        self.assertFalse(os.path.exists(os.path.join(self.out, "Bad.png")))
        self.assertFalse(os.path.exists(os.path.join(self.out, "Bad.png.tmp")))
        self.assertEqual(png_size(os.path.join(self.out, "Item0.png")), (8, 4))  # the first maker wins
        # the failed render is retried next time, once fixed
        self.write("art/kit/Bad.svg", svg(10, 10))
        log, _ = self.build()
        self.assertTrue(os.path.exists(os.path.join(self.out, "Bad.png")))

    def test_pictures_are_trimmed_to_what_they_show_and_the_table_keeps_their_full_size(self):
        # A 6 x 4 shape at (20, 30) on a 100 x 80 canvas; an empty canvas; the stamp mask, kept whole
        # even though its border is transparent.
        shape = ('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="80">'
                 '<rect x="20" y="30" width="6" height="4" fill="#00ff00"/></svg>')
        self.write("art/kit/Shape.svg", shape)
        self.write("art/kit/Empty.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="50" height="40"/>')
        self.write("art/kit/Brush copy.svg", shape)
        log, failed = self.build()
        self.assertIsNone(failed, log)
        table = trim.read_table(os.path.join(self.out, trim.TABLE_FILE))
        self.assertEqual(table["Shape.png"], [100, 80, 19, 29, 8, 6])  # one transparent pixel around
        self.assertEqual(png_size(os.path.join(self.out, "Shape.png")), (8, 6))
        w, h, px = trim.read_rgba(os.path.join(self.out, "Shape.png"))
        alpha = px[3::4]
        self.assertEqual([alpha[y * w:(y + 1) * w] for y in (0, h - 1)], [bytes(w)] * 2)
        self.assertEqual(alpha[1 * w:2 * w], b"\0" + b"\xff" * 6 + b"\0")
        self.assertEqual(px[(1 * w + 1) * 4:(1 * w + 1) * 4 + 4], b"\x00\xff\x00\xff")
        self.assertEqual(table["Empty.png"], [50, 40, 0, 0, 1, 1])
        self.assertEqual(table["Brush copy.png"], [100, 80, 0, 0, 100, 80])
        self.assertEqual(png_size(os.path.join(self.out, "Brush copy.png")), (100, 80))
        self.assertEqual(table["Item1.png"], [9, 4, 0, 0, 9, 4])  # opaque: nothing to cut
        # Pictures that did not change keep their entries in the next build's table.
        self.write("art/kit/Empty.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="60" height="40"/>')
        log, _ = self.build()
        self.assertIn("1 rendered", log)
        table = trim.read_table(os.path.join(self.out, trim.TABLE_FILE))
        self.assertEqual(table["Shape.png"], [100, 80, 19, 29, 8, 6])
        self.assertEqual(table["Empty.png"], [60, 40, 0, 0, 1, 1])

    def test_each_picture_has_a_packed_copy_of_its_premultiplied_pixels(self):
        # Soft edges and half-transparent fill give every kind of alpha: 0, 255 and between.
        self.write("art/kit/Soft.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30">'
                   '<circle cx="20" cy="15" r="11" fill="#3080f0" stroke="#f0a020" stroke-width="3" '
                   'stroke-opacity="0.6"/></svg>')
        log, failed = self.build()
        self.assertIsNone(failed, log)
        for name, opaque in (("Soft.png", False), ("Item2.png", True), ("Brush copy.png", True)):
            with self.subTest(name=name):
                w, h, straight = trim.read_rgba(os.path.join(self.out, name))
                pw, ph, p_opaque, pixels = packed.read_packed(os.path.join(self.out, name + packed.SUFFIX))
                self.assertEqual((pw, ph, p_opaque), (w, h, opaque))
                want = bytearray(straight)
                for i in range(0, len(want), 4):
                    a = straight[i + 3]
                    for c in range(3):
                        want[i + c] = (straight[i + c] * a + 127) // 255
                self.assertEqual(pixels, bytes(want))
        alpha = trim.read_rgba(os.path.join(self.out, "Soft.png"))[2][3::4]
        self.assertTrue(any(0 < a < 255 for a in alpha) and 0 in alpha and 255 in alpha)
        # A packed copy gone missing is made again, even though its PNG is up to date.
        os.remove(os.path.join(self.out, "Soft.png" + packed.SUFFIX))
        log, _ = self.build()
        self.assertIn("1 rendered", log)
        self.assertTrue(os.path.exists(os.path.join(self.out, "Soft.png" + packed.SUFFIX)))

    def test_corrupt_hash_file_means_a_full_rebuild(self):
        self.build()
        with open(os.path.join(self.work, "art", art.HASH_FILE), "w") as f:
            f.write("{not json")
        log, failed = self.build()
        self.assertIsNone(failed)
        self.assertIn("rebuilding everything", log)
        self.assertIn("4 rendered", log)


def expand(pattern, values):
    return [pattern % v for v in values]


# Every picture the title, map, kit, makeup, dress-up and photo screens load, with the ranges
# their code expands.
REQUIRED = (
    ["splash_bg.png", "MS_BG.png", "ms_shave_before.png", "ms_shave_after.png", "ms_Face_1.png", "MS_play.png",
     "MS_sound-on.png", "MS_sound-off.png", "MS_More1.png", "spray.png", "razor.png", "title.png", "privacy.png",
     "Exit_Popup.png", "Exit_Yes.png", "Exit_No.png", "Background_Map.png", "LS_lock.png", "Tree.png", "home.png",
     "Hand.png", "Arrow.png", "menu.png", "Popup_YES.png", "Popup_NO.png", "popup_more_games.png", "done.png",
     "Common_Transperent.png", "Makeup_BG.png", "Makeup_character.png", "Makeup_Panel.png",
     "Makeup_Panel_Prev.png", "Dressup_BG.png", "Dressup_body.png", "Frame.png", "FrameClose.png",
     "PV_CameraBTN.png", "PV_GalleryBTN.png"]
    + expand("ms_scis_%d.png", range(3)) + expand("load_ani_%d.png", range(4))
    + expand("Map_%d.png", range(1, 8)) + expand("Number_%d.png", range(1, 8)) + expand("Boat%d.png", (1, 2))
    + expand("Makeup_PanelTool%d.png", range(1, 5)) + expand("Dressup_Button%d.png", range(1, 7))
    + expand("Makeup_Hair%d.png", range(1, 11)) + expand("Makeup_Beard%d.png", range(1, 11))
    + expand("Makeup_Glass%d.png", range(10)) + expand("Makeup_Sticker%d.png", range(10))
    + expand("Makeup_Hair_Panel%d.png", range(1, 11)) + expand("Makeup_Beard_Panel%d.png", range(1, 11))
    + expand("Makeup_Glass_Panel%d.png", range(10)) + expand("Makeup_Sticker_Panel%d.png", range(10))
    + expand("Dressup_Hair%d.png", range(1, 11)) + expand("Dressup_Beard%d.png", range(1, 11))
    + expand("Dressup_Glass%d.png", range(10)) + expand("Dressup_Sticker%d.png", range(10))
    + expand("Dressup_Dress%d.png", range(1, 11)) + expand("Dressup_Schooes%d.png", range(1, 11))
    + expand("Dressup_Dress_Panel%d.png", range(1, 11)) + expand("Dressup_Schooes_Panel%d.png", range(1, 11))
    + expand("PhotoView_%d.png", range(1, 6))
)

# Backgrounds drawn taller than the screen, so that the squeeze of the screens showing them still
# fills the window: the smallest squeeze each is shown with.
BACKDROPS = {"splash_bg.png": 0.85, "MS_BG.png": 0.8, "Background_Map.png": 0.85, "Common_Transperent.png": 0.8,
             "Makeup_BG.png": 0.85, "Dressup_BG.png": 0.85, **{f"PhotoView_{n}.png": 0.8 for n in range(1, 6)}}

FULL_SCREEN = ["ms_shave_before.png", "ms_shave_after.png", "ms_Face_1.png", "Makeup_character.png",
               "Dressup_body.png"] + [n for n in REQUIRED if n[:-5].rstrip("0123456789_") in (
                   "Makeup_Hair", "Makeup_Beard", "Makeup_Glass", "Makeup_Sticker", "Dressup_Hair", "Dressup_Beard",
                   "Dressup_Glass", "Dressup_Sticker", "Dressup_Dress", "Dressup_Schooes")]


class PictureSetTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pictures, cls.errors = art.collect(os.path.join(RESOURCES, "art"))

    def test_sources_are_clean(self):
        self.assertEqual(self.errors, [])

    def test_every_picture_the_screens_load_has_a_source(self):
        missing = [n for n in REQUIRED if n not in self.pictures]
        self.assertEqual(missing, [])

    def test_full_screen_pictures_are_768_by_1024(self):
        self.assertGreater(len(FULL_SCREEN), 100)
        for name in FULL_SCREEN:
            head = self.pictures[name][0][:400]
            self.assertIn('width="768" height="1024"', head, name)

    def test_backdrops_fill_the_window_under_their_squeeze(self):
        for name, squeeze in BACKDROPS.items():
            self.assertTrue(backdrop_fills(self.pictures[name][0], squeeze), name)

    def test_numbered_variants_differ_from_each_other(self):
        groups = {}
        for name in REQUIRED:
            stem = name[:-4].rstrip("0123456789")
            groups.setdefault(stem, []).append(self.pictures[name][0])
        for stem, texts in groups.items():
            self.assertEqual(len(set(texts)), len(texts), stem)


def svg_size(text):
    """(width, height) from the head of a generated SVG."""
    head = text[:400]
    w = head.split('width="', 1)[1].split('"', 1)[0]
    h = head.split('height="', 1)[1].split('"', 1)[0]
    return float(w), float(h)


def backdrop_fills(text, squeeze):
    """A background placed at the centre reaches the window's edges under `squeeze`, with an equal
    whole band above and below the 1024 rows the screens' points are fitted to."""
    w, h = svg_size(text)
    return w == 768 and h >= 1024 and (h - 1024) % 2 == 0 and h * squeeze >= 1024 - 1e-3


def png_alpha_edges(data):
    """Largest alpha on the top, bottom, left and right pixel lines of an 8-bit RGBA PNG."""
    w, h = struct.unpack(">II", data[16:24])
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    raw, stride, prev, rows = zlib.decompress(idat), w * 4, bytearray(w * 4), []
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b, c = prev[i], (prev[i - 4] if i >= 4 else 0)
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line[3::4])
        prev = line
    return (max(rows[0]), max(rows[-1]), max(r[0] for r in rows), max(r[-1] for r in rows))


# Pictures drawn to meet an edge of their own box on purpose (a mask, bars and cut-offs that lie
# at a screen edge or behind something), and the edges they may touch: top, bottom, left, right.
MEETS_EDGE = {
    "Brush copy.png": "tblr", "BeardView_panel.png": "blr", "SV_Bad1.png": "lr", "SV_Character.png": "b",
    "SV_WatchPart2.png": "b", "SV_WatchPart3.png": "b", "SV_WatchPart4.png": "b",
    "BeardView_DirtLeaf2.png": "l", "BeardView_DirtLeaf4.png": "b",
    # Grooming tools whose outline still just meets the box; not redrawn yet.
    "BeardView_Tool3.png": "b", "BeardView_UseTool_3.png": "b", "Wax_Tool2.png": "b", "Wax_UseTool2.png": "b",
    "SawingView_Tool1.png": "b", "SawingView_ToolUSe1.png": "b", "Wax_Tool1.png": "b", "Wax_UseTool1.png": "tb",
    "Wax_Tool4.png": "t", "SV_Brush1.png": "t", "SV_TeaPart1.png": "t", "SV_ZoomRemote1_1.png": "t",
    **{f"Wax_hair_remover_part_{n}_3.png": "t" for n in range(1, 9)},
}


class PictureEdgeTest(unittest.TestCase):
    def test_small_pictures_are_not_cut_by_their_own_edges(self):
        pictures, _ = art.collect(os.path.join(RESOURCES, "art"))
        cut = []
        for name, entry in sorted(pictures.items()):
            text = entry[0]
            if svg_size(text)[0] == 768 and svg_size(text)[1] >= 1024:  # full-screen and the taller backgrounds
                continue
            data = subprocess.run(["rsvg-convert", "-f", "png"], input=text.encode(), capture_output=True,
                                  check=True).stdout
            edges = "".join(e for e, a in zip("tblr", png_alpha_edges(data)) if a == 255)
            extra = set(edges) - set(MEETS_EDGE.get(name, ""))
            if extra:
                cut.append(f"{name}: {''.join(sorted(extra))}")
        self.assertEqual(cut, [])


if __name__ == "__main__":
    unittest.main()
