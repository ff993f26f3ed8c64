"""Tests of what the package ships beside the game: the manual page and the software centres' entry.
Run by ctest, which names the built binary and the configured packaging folder:
    ORVANDEL_BINARY=build/orvandel ORVANDEL_PACKAGING_BUILD=build/packaging \\
        python3 -m unittest packaging/test_packaging.py
"""
import glob
import os
import re
import subprocess
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class ManualTest(unittest.TestCase):
    def test_lists_every_option_of_help(self):
        help_text = subprocess.run([os.environ["ORVANDEL_BINARY"], "--help"], capture_output=True, text=True,
                                   check=True).stdout
        options = sorted(set(re.findall(r"^\s+(--[a-z][a-z0-9_-]*)", help_text, re.M)))
        self.assertIn("--headless", options)  # the pattern reads this help at all
        manual = read(os.path.join(HERE, "orvandel.6")).replace("\\-", "-").replace("\\%", "")
        missing = [o for o in options if not re.search(re.escape(o) + r"(?![a-z0-9_-])", manual)]
        self.assertEqual(missing, [], "options of --help that packaging/orvandel.6 does not describe")

    def test_names_the_settings_files_in_the_order_they_are_read(self):
        manual = read(os.path.join(HERE, "orvandel.6"))
        system, user = manual.find("/etc/orvandel.conf"), manual.find("$XDG_CONFIG_HOME/orvandel/orvandel.conf")
        self.assertTrue(0 <= system < user, "the system file first, then the user's")
        self.assertIn("~/.config/orvandel/orvandel.conf", manual)


class MetainfoTest(unittest.TestCase):
    def setUp(self):
        found = glob.glob(os.path.join(os.environ["ORVANDEL_PACKAGING_BUILD"], "*.metainfo.xml"))
        self.assertEqual(len(found), 1, found)
        self.path = found[0]

    def test_validates_without_errors_or_warnings(self):
        run = subprocess.run(["appstreamcli", "validate", "--no-net", self.path], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertNotRegex(run.stdout, r"(?m)^[EW]: ", run.stdout)

    def test_screenshots_are_pictures_of_the_tour(self):
        shots = {os.path.basename(p) for p in re.findall(r"(?m)^shot\s+(\S+)", read(os.path.join(SOURCE, "tools/tour.script")))}
        images = [os.path.basename(e.text.strip()) for e in ET.parse(self.path).getroot().iter("image")]
        self.assertTrue(images, "no screenshots")
        self.assertEqual([i for i in images if i not in shots], [], f"not taken by tools/tour.script ({sorted(shots)})")

    def test_children_get_an_all_none_content_rating(self):
        ratings = list(ET.parse(self.path).getroot().iter("content_rating"))
        self.assertEqual([r.get("type") for r in ratings], ["oars-1.1"])
        # An attribute left out is "none"; one given must say so too.
        self.assertEqual({a.text for a in ratings[0].iter("content_attribute")} - {"none"}, set())


if __name__ == "__main__":
    unittest.main()
