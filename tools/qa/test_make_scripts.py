"""Tests of make_scripts.py: where its dumps land in a script, and --check, which must notice every
kind of edit to a kept script and name the script and the line.
Run: python3 -m unittest tools/qa/test_make_scripts.py"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "make_scripts.py")
SCRIPT = "level3_body_waxing.script"

sys.path.insert(0, HERE)
import make_scripts  # noqa: E402


def run(*args):
    done = subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)
    return done.returncode, done.stdout


def edit_line(number, change):
    def apply(path):
        with open(path, newline="") as f:
            lines = f.read().split("\n")
        lines[number - 1] = change(lines[number - 1])
        with open(path, "w", newline="") as f:
            f.write("\n".join(lines))
    return apply


def rewrite(change):
    def apply(path):
        with open(path, newline="") as f:
            text = f.read()
        with open(path, "w", newline="") as f:
            f.write(change(text))
    return apply


class DumpsTest(unittest.TestCase):
    """The e2e test reads a step's dump beside its shot, and a threshold's dumps on the moves just
    short of it and on it: a dump a move off would read the wrong counts."""

    def script(self):
        return make_scripts.Script("t", frame_after_up=False)

    def test_a_step_end_is_its_shot_then_its_dump_with_the_same_stem(self):
        s = self.script()
        s.step_end("05_done", after=0.5)
        self.assertEqual(s.lines[1:], ["wait 0.5", "shot out/qa/t/05_done.png", "dump out/qa/t/05_done.json"])

    def test_a_drags_dumps_follow_their_moves_frame_and_shot_and_count_back_from_the_end(self):
        s = self.script()
        legs = [make_scripts.Glide((30, 0), frames=3)]
        s.drag((0, 0), legs, shots={2: "shot2"}, dumps={2: "two", -1: "last"})
        self.assertEqual(s.lines[1:], [
            "down 0 0.0", "wait 0.017",
            "move 10.0 0.0", "wait 0.017",
            "move 20.0 0.0", "wait 0.017", "shot out/qa/t/shot2.png", "dump out/qa/t/two.json",
            "move 30.0 0.0", "wait 0.017", "dump out/qa/t/last.json",
            "up 30 0.0",
        ])

    def test_a_dump_past_the_drags_moves_is_refused(self):
        legs = [make_scripts.Glide((30, 0), frames=3)]
        for move in (0, 4, -4):
            with self.subTest(move=move), self.assertRaisesRegex(ValueError, f"moves \\[{move}\\] of a drag of 3"):
                self.script().drag((0, 0), legs, dumps={move: "d"})


class CheckTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="qa-scripts-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.assertEqual(run("--out", self.folder)[0], 0)
        self.path = os.path.join(self.folder, SCRIPT)

    def test_what_it_writes_passes_the_check(self):
        self.assertEqual(run("--check", self.folder), (0, ""))

    def test_each_edit_fails_and_names_the_script_and_the_first_line_it_changed(self):
        with open(self.path) as f:
            lines = f.read().split("\n")[:-1]
        count = len(lines)
        move = next(n for n, line in enumerate(lines, 1) if line.startswith("move ") and line[-1] in "0123456789")
        noted = next(n for n, line in enumerate(lines, 1) if "  #" in line)
        cases = [
            ("one digit of a move", edit_line(move, lambda line: line[:-1] + str((int(line[-1]) + 1) % 10)), move),
            ("a trailing space", edit_line(count, lambda line: line + " "), count),
            ("a note's column", edit_line(noted, lambda line: line.replace("  #", " #")), noted),
            ("the last line gone", rewrite(lambda text: text[: text.rstrip("\n").rfind("\n") + 1]), count),
            ("a line added at the end", rewrite(lambda text: text + "wait 1.0\n"), count + 1),
            ("no newline at the end", rewrite(lambda text: text[:-1]), count),
            ("CRLF line ends", rewrite(lambda text: text.replace("\n", "\r\n")), 1),
        ]
        for what, apply, line in cases:
            with self.subTest(what):
                run("--out", self.folder)
                apply(self.path)
                status, out = run("--check", self.folder)
                self.assertEqual(status, 1)
                reports = [r for r in out.splitlines() if r.startswith(self.folder)]
                self.assertEqual(len(reports), 1, out)
                self.assertTrue(reports[0].startswith(f"{self.path}: line {line}: "), out)

    def test_every_differing_script_is_named_and_a_missing_or_stray_one_too(self):
        edit_line(10, lambda line: line + "0")(os.path.join(self.folder, "level0_morning.script"))
        os.remove(os.path.join(self.folder, "level6_photo.script"))
        with open(os.path.join(self.folder, "level9_new.script"), "w") as f:
            f.write("wait 1.0\n")
        status, out = run("--check", self.folder)
        self.assertEqual(status, 1)
        named = sorted(os.path.basename(r.split(":")[0]) for r in out.splitlines() if r.startswith(self.folder))
        self.assertEqual(named, ["level0_morning.script", "level6_photo.script", "level9_new.script"], out)


if __name__ == "__main__":
    unittest.main()
