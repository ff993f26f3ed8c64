#!/usr/bin/env python3
"""Measures the built sounds: length, peak and loudness, the loudness over time, and for looping
sounds how cleanly the end runs into the start.

    python3 tools/assets/check_sounds.py BUILT_RESOURCE_DIR [--envelope]

MP3s are decoded with libmpg123 (the decoder the game's audio uses, which honours the encoder
delay and padding recorded by lame, so loops are measured as the game plays them); without it
sox decodes them, padding included. Exits non-zero when a peak reaches -1 dBFS, a sound is
silent, an effect that need not be long is over 2 s, or a loop clicks at its seam.
"""
import argparse
import array
import ctypes
import ctypes.util
import math
import os
import subprocess
import sys

RATE = 44100
LOOPS = {"bg.mp3", "bg_new.mp3", "spa_shower.mp3", "particle sound.wav", "A_ElectricShavers_Loop.mp3",
         "A_Razor_Loop.mp3", "A_Scissor_Loop.mp3", "A_ShavingCream_Loop.mp3"}
LONG_ALLOWED = {"bg.mp3", "bg_new.mp3", "alarm.mp3", "spa_shower.mp3", "particle sound.wav"}


def decode_mpg123(path):
    name = ctypes.util.find_library("mpg123")
    if not name:
        return None
    lib = ctypes.CDLL(name)
    lib.mpg123_new.restype = ctypes.c_void_p
    lib.mpg123_new.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
    for fn in ("mpg123_format_none", "mpg123_close", "mpg123_delete"):
        getattr(lib, fn).argtypes = [ctypes.c_void_p]
    lib.mpg123_format.argtypes = [ctypes.c_void_p, ctypes.c_long, ctypes.c_int, ctypes.c_int]
    lib.mpg123_open.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    lib.mpg123_read.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t)]
    lib.mpg123_init()
    err = ctypes.c_int()
    mh = lib.mpg123_new(None, ctypes.byref(err))
    lib.mpg123_format_none(mh)
    lib.mpg123_format(mh, RATE, 1, 0xD0)  # mono, signed 16-bit
    if lib.mpg123_open(mh, path.encode()) != 0:
        lib.mpg123_delete(mh)
        return None
    out = bytearray()
    buf = ctypes.create_string_buffer(65536)
    done = ctypes.c_size_t()
    while True:
        r = lib.mpg123_read(mh, buf, len(buf), ctypes.byref(done))
        out += buf.raw[:done.value]
        if r not in (0, -11):  # OK, new format
            break
    lib.mpg123_close(mh)
    lib.mpg123_delete(mh)
    data = array.array("h")
    data.frombytes(bytes(out[: len(out) // 2 * 2]))
    return data


def decode_sox(path):
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-r", str(RATE), "-"],
                         capture_output=True, check=True).stdout
    data = array.array("h")
    data.frombytes(raw)
    return data


def db(x):
    return 20 * math.log10(x) if x > 0 else -200.0


def measure(path, envelope):
    name = os.path.basename(path)
    data = decode_mpg123(path) if name.endswith(".mp3") else None
    decoder = "mpg123"
    if data is None:
        data, decoder = decode_sox(path), "sox"
    n = len(data)
    peak = max((abs(v) for v in data), default=0) / 32768
    rms = math.sqrt(sum(v * v for v in data) / n) / 32768 if n else 0
    line = f"{name:28s} {n / RATE:7.3f} s  peak {db(peak):6.2f} dBFS  rms {db(rms):6.1f} dBFS"
    problems = []
    if db(peak) >= -1:
        problems.append("peak at or above -1 dBFS")
    if db(rms) < -45:
        problems.append("silent")
    if n / RATE > 2.0 and name not in LONG_ALLOWED:
        problems.append("effect longer than 2 s")
    if name in LOOPS and n > 2:
        steps = sorted(abs(data[i + 1] - data[i]) for i in range(n - 1))
        typical = max(1, steps[int(0.99 * len(steps))])
        seam = abs(data[0] - data[-1])
        line += f"  seam {seam} (99th step {typical}) start {data[0]} end {data[-1]}"
        if seam > typical:
            problems.append("loop seam jumps further than 99 % of its own steps")
    if decoder == "sox" and name.endswith(".mp3"):
        line += "  (sox decode: includes encoder padding)"
    print(line + ("  ** " + "; ".join(problems) if problems else ""))
    if envelope:
        step = RATE // 20
        bars = []
        for i in range(0, n, step):
            chunk = data[i:i + step]
            level = db(math.sqrt(sum(v * v for v in chunk) / len(chunk)) / 32768)
            bars.append(" .:-=+*#%@"[max(0, min(9, int((level + 60) / 6)))])
        print("    " + "".join(bars))
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("resources")
    ap.add_argument("--envelope", action="store_true", help="print the loudness every 50 ms")
    args = ap.parse_args()
    names = sorted(f for f in os.listdir(args.resources) if f.endswith((".mp3", ".wav")))
    bad = [f for f in names if measure(os.path.join(args.resources, f), args.envelope)]
    print(f"{len(names)} sounds measured, {len(bad)} with problems")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
