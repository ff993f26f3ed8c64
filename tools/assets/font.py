"""Font stage: copies the game's font "teddybear.ttf" from a Debian font package, the first
installed candidate of resources/font/sources.txt.
"""
import os
import shutil

NAME = "teddybear.ttf"


class FontError(Exception):
    pass


def candidates(src):
    path = os.path.join(src, "font", "sources.txt")
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                package, font = line.split(None, 1)
                yield package, font


def build(src, out, work, jobs):
    tried = []
    for i, (package, font) in enumerate(candidates(src)):
        if not os.path.isfile(font):
            tried.append(package)
            continue
        dst = os.path.join(out, NAME)
        with open(font, "rb") as f:
            data = f.read()
        if os.path.exists(dst) and open(dst, "rb").read() == data:
            state = "up to date"
        else:
            shutil.copyfile(font, dst + ".part")
            os.replace(dst + ".part", dst)
            state = "copied"
        note = f" (fallback: {', '.join(tried)} not installed)" if i else ""
        print(f"font: {NAME} {state} from {package}{note}")
        return
    raise FontError(f"no font for {NAME}: install one of {', '.join(tried)} (scripts/setup)")
