#!/usr/bin/env python3
"""The largest holders of the heap at its peak, from a heaptrack recording, each named by the
first of the game's own functions on its call stack (the driver's and SDL's frames skipped), so
that the driver's memory made for a picture is counted as that picture's.

    heaptrack -o run build-rel/orvandel --headless --monkey 2000 --draw --seed 1
    tools/memory/heap_holders.py run.zst [--top 15]
"""
import argparse
import collections
import re
import subprocess
import sys

BLOCK = re.compile(r"^\s*([0-9.]+)([KMG]?) consumed over \d+ calls from:")
SIZES = {"": 1 / 1048576, "K": 1 / 1024, "M": 1, "G": 1024}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("recording")
    parser.add_argument("--top", type=int, default=15)
    args = parser.parse_args()
    text = subprocess.run(
        ["heaptrack_print", "-f", args.recording, "--print-peaks", "--peak-limit", "60", "--sub-peak-limit", "40",
         "--print-allocators", "0", "--print-leaks", "0", "--print-temporary", "0"],
        capture_output=True, text=True, check=True).stdout
    holders = collections.Counter()
    peak = re.search(r"peak heap memory consumption: (\S+)", text)
    lines = text.split("\n")
    for i, line in enumerate(lines):
        m = BLOCK.match(line)
        if not m:
            continue
        mib = float(m.group(1)) * SIZES[m.group(2)]
        holder = "(the driver or a library alone)"
        for frame in lines[i + 1:i + 80]:
            if BLOCK.match(frame) or "peak memory consumed" in frame:
                break
            name = frame.strip().replace("(anonymous namespace)::", "")
            if name.startswith("in ") or name.startswith("0x") or "SdlBackend" in name or name.startswith("SDL_"):
                continue
            if "::" in name or name.startswith("main"):
                holder = re.sub(r"\(.*", "", name)
                break
        holders[holder] += mib
    print(f"peak heap: {peak.group(1) if peak else '?'}")
    for holder, mib in holders.most_common(args.top):
        print(f"{mib:8.2f} MiB  {holder}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
