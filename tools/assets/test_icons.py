"""Tests of the game's icon: the desktop's sizes and the window's AppIcon.png.
Run: python3 -m unittest tools/assets/test_icons.py"""
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import art  # noqa: E402
import icons  # noqa: E402
import trim  # noqa: E402

RESOURCES = os.path.join(os.path.dirname(os.path.dirname(HERE)), "resources")


def alpha(pixels, width, x, y):
    return pixels[(y * width + x) * 4 + 3]


class IconTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.tmp.cleanup()

    def assertIsTheTile(self, path, size):
        """A square of `size` pixels: the tile's round corners clear, its face opaque."""
        w, h, pixels = trim.read_rgba(path)
        self.assertEqual((w, h), (size, size), path)
        for x, y in [(0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1)]:
            self.assertEqual(alpha(pixels, w, x, y), 0, f"{path}: corner ({x}, {y})")
        for x, y in [(size // 2, size // 2), (size // 2, 1), (1, size // 2), (size // 2, size - 2)]:
            self.assertEqual(alpha(pixels, w, x, y), 255, f"{path}: ({x}, {y}) of the tile")

    def test_every_size_asked_for_and_the_svg_are_written(self):
        out = os.path.join(self.tmp.name, "icons")
        icons.build(RESOURCES, out, [48, 256])
        for size in (48, 256):
            self.assertIsTheTile(os.path.join(out, "hicolor", f"{size}x{size}", "apps", "orvandel.png"), size)
        with open(os.path.join(out, "hicolor", "scalable", "apps", "orvandel.svg"), encoding="utf-8") as f:
            self.assertIn('viewBox="0 0 512 512"', f.read())
        self.assertEqual(sorted(os.listdir(os.path.join(out, "hicolor"))), ["256x256", "48x48", "scalable"])

    def test_the_window_icon_is_built_whole_at_128_pixels(self):
        # The art stage trims every picture to what it shows; SDL reads AppIcon.png as a file,
        # without the picture table, so the tile must reach its canvas's edges to come out whole.
        src = os.path.join(self.tmp.name, "src")
        shutil.copytree(os.path.join(RESOURCES, "art", "lib"), os.path.join(src, "art", "lib"))
        shutil.copytree(os.path.join(RESOURCES, "art", "icon"), os.path.join(src, "art", "icon"))
        out, work = os.path.join(self.tmp.name, "out"), os.path.join(self.tmp.name, "work")
        art.build(src, out, work, 1)
        self.assertIsTheTile(os.path.join(out, "AppIcon.png"), 128)


if __name__ == "__main__":
    unittest.main()
