#!/usr/bin/env python3
"""Builds tools/web/probe.c against the web prefix, runs it in headless Chromium and checks what it
measured against what this file put in: the fixture image's texels, the quad's colour, the tone's
length, the round trips' contents.

Usage: probe_check.py PREFIX OUT_DIR   (with the prefix's env.sh sourced: EM_CONFIG, pkg-config)
"""

import functools
import http.server
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The 2x2 fixture, row by row. The last texel is half transparent, drawn blended over black.
TEXELS = {
    "texel_top_left": (230, 40, 30, 255),
    "texel_top_right": (40, 200, 60, 255),
    "texel_bottom_left": (30, 60, 220, 255),
    "texel_bottom_right": (250, 210, 40, 128),
}
PLAIN_QUAD = (20, 120, 200, 255)  # probe.c's vertex colour for the untextured quad
TONE_SECONDS, TONE_RATE = 0.5, 44100
MIX_INIT_MP3, MIX_INIT_OGG, MUS_MP3 = 0x08, 0x10, 6  # SDL_mixer.h's values
FONT = "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf"
LIBRARIES = ["sdl2", "SDL2_image", "SDL2_ttf", "SDL2_mixer", "libplist-2.0", "libzstd", "sqlite3", "zlib"]


def write_png(path, rows):
    """A minimal RGBA PNG: one IDAT, filter type 0 on every row."""

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + b"".join(bytes(texel) for texel in row) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def write_tone(path):
    frames = int(TONE_SECONDS * TONE_RATE)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(TONE_RATE)
        samples = (int(8000 * math.sin(2 * math.pi * 440 * i / TONE_RATE)) for i in range(frames))
        out.writeframes(b"".join(struct.pack("<hh", s, s) for s in samples))


def build(prefix, out_dir):
    if os.path.isdir(out_dir):
        shutil.rmtree(out_dir)
    os.makedirs(out_dir)
    t = TEXELS
    write_png(os.path.join(out_dir, "fixture.png"),
              [[t["texel_top_left"], t["texel_top_right"]], [t["texel_bottom_left"], t["texel_bottom_right"]]])
    write_tone(os.path.join(out_dir, "tone.wav"))
    subprocess.run(["lame", "--quiet", "-b", "96", os.path.join(out_dir, "tone.wav"), os.path.join(out_dir, "tone.mp3")],
                   check=True)
    flags = subprocess.run(["pkg-config", "--cflags", "--libs"] + LIBRARIES, check=True, capture_output=True,
                           text=True).stdout.split()
    # emcc reads -lSDL2_mixer as "use the SDL_mixer port", which downloads SDL at link time:
    # name the prefix's archives by path instead (CMake's imported targets do the same).
    archives = os.path.join(prefix, "lib")
    flags = [os.path.join(archives, "lib%s.a" % f[2:]) if f.startswith("-l") and
             os.path.exists(os.path.join(archives, "lib%s.a" % f[2:])) else f for f in flags]
    # A .js output and a page of our own: Debian's emcc fails minifying an .html output.
    shutil.copy(os.path.join(HERE, "probe.html"), os.path.join(out_dir, "index.html"))
    subprocess.run(["emcc", "-O2", os.path.join(HERE, "probe.c"), "-o", os.path.join(out_dir, "probe.js"),
                    "-sALLOW_MEMORY_GROWTH=1",
                    "--embed-file", os.path.join(out_dir, "fixture.png") + "@/fixture.png",
                    "--embed-file", os.path.join(out_dir, "tone.mp3") + "@/tone.mp3",
                    "--embed-file", FONT + "@/font.ttf"] + flags, check=True)


def run_in_chromium(out_dir):
    """Serves out_dir on a free local port and returns the page as headless Chromium leaves it."""
    handler = functools.partial(QuietHandler, directory=out_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix="probe-chromium-")
    try:
        url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
        page = subprocess.run(
            ["chromium", "--headless=new", "--no-sandbox", "--user-data-dir=" + profile, "--use-angle=swiftshader",
             "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required",
             "--virtual-time-budget=20000", "--dump-dom", url],
            check=True, capture_output=True, text=True, timeout=120).stdout
    finally:
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    return page


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def near(actual, expected, tolerance):
    return len(actual) == len(expected) and all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def blended_over_black(rgba):
    alpha = rgba[3] / 255
    return tuple(round(c * alpha) for c in rgba[:3]) + (255,)


def verify(result, sdl_version):
    """Every way the probe's measurements differ from what was put in, as readable lines."""
    faults = []

    def expect(ok, what):
        if not ok:
            faults.append(what)

    errors = {k: v for k, v in result.items() if k.endswith("_error")}
    expect(not errors, "errors reported: %s" % errors)
    expect(result.get("sdl_version") == sdl_version, "SDL %s linked, prefix has %s" % (result.get("sdl_version"), sdl_version))
    expect(result.get("renderer") == "opengles2", "renderer %r, not WebGL's opengles2" % result.get("renderer"))
    expect((result.get("image_width"), result.get("image_height")) == (2, 2), "fixture not read as 2x2")
    for name, texel in TEXELS.items():
        wanted = texel if texel[3] == 255 else blended_over_black(texel)
        expect(near(result.get(name, ()), wanted, 2), "%s: drew %s, wanted %s" % (name, result.get(name), wanted))
    expect(near(result.get("plain_quad", ()), PLAIN_QUAD, 1),
           "plain quad: drew %s, wanted %s" % (result.get("plain_quad"), PLAIN_QUAD))

    expect(result.get("text_width", 0) > 60 and result.get("text_height", 0) >= 24,
           "text measured %sx%s" % (result.get("text_width"), result.get("text_height")))
    expect(result.get("text_inked_pixels", 0) > 100, "text inked %s pixels" % result.get("text_inked_pixels"))

    expect(result.get("mixer_init") == MIX_INIT_MP3 | MIX_INIT_OGG, "Mix_Init gave %s" % result.get("mixer_init"))
    expect(result.get("mp3_type") == MUS_MP3, "MP3 music type %s" % result.get("mp3_type"))
    # Decoded to the device format (44.1 kHz, 16-bit stereo); the encoder pads up to two frames.
    tone_bytes = TONE_SECONDS * TONE_RATE * 4
    expect(tone_bytes <= result.get("mp3_chunk_bytes", -1) <= tone_bytes + 2 * 1152 * 4 * 2,
           "MP3 decoded to %s bytes, the tone is %d" % (result.get("mp3_chunk_bytes"), tone_bytes))

    sample = result.get("sample_bytes", 0)
    for codec in ("zlib", "zstd"):
        expect(result.get(codec + "_round_trip") == 1, codec + " round trip differs")
        expect(0 < result.get(codec + "_packed_bytes", -1) < sample // 4,
               "%s packed %s of %s bytes" % (codec, result.get(codec + "_packed_bytes"), sample))
    expect(result.get("sqlite_sum") == "43", "SQLite summed %r" % result.get("sqlite_sum"))
    expect(result.get("sqlite_journal_mode") == "wal", "SQLite journal mode %r" % result.get("sqlite_journal_mode"))
    expect(result.get("plist_name") == "heron" and result.get("plist_frames") == 12,
           "plist read %r, %r" % (result.get("plist_name"), result.get("plist_frames")))
    return faults


def main():
    prefix, out_dir = sys.argv[1], sys.argv[2]
    build(prefix, out_dir)
    page = run_in_chromium(out_dir)
    with open(os.path.join(out_dir, "dom.html"), "w") as dump:
        dump.write(page)
    found = re.search(r'<script type="application/json" id="probe-result">(.*?)</script>', page, re.S)
    if not found:
        print("probe: no result in the page (see %s/dom.html)" % out_dir)
        return 1
    result = json.loads(found.group(1))
    print("probe: " + json.dumps(result, sort_keys=True))
    sdl_version = subprocess.run(["pkg-config", "--modversion", "sdl2"], check=True, capture_output=True,
                                 text=True).stdout.strip()
    faults = verify(result, sdl_version)
    for fault in faults:
        print("probe: FAIL " + fault)
    print("probe: %s" % ("FAILED" if faults else "all libraries work in the browser"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
