#!/usr/bin/env python3
"""Each screen's frame times in headless Chromium beside the desktop's, by the game's own frame
timer, for every level's QA script (tests/qa/). The browser plays each script on the real clock
(no virtual time: its clock stands still inside a task) and reports the times in its qa-result;
the desktop build plays the same script with --frame-times. Both run pinned to the cores given
(the 2-core rule: `--cores 0,1`), one after the other. A screen that several scripts play (the
splash, the map) keeps the run with the worst p99, as does a script played --repeat times.

usage: bench/web_frame_times.py --site build-web/site --binary build/orvandel [--cores 0,1]
                                [--script tests/qa/level3_body_waxing.script ...] [--repeat N]
                                [--cold-starts N] [--trace DIR] [--json FILE]
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.parse
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(SOURCE / "tests" / "web"))
import devtools  # noqa: E402
import run_web_tests  # noqa: E402

DESKTOP_LINE = re.compile(r"frame times: (.+?): (\d+) frames, median ([\d.]+) ms, p99 ([\d.]+) ms")


def pin(cores):
    os.sched_setaffinity(0, {int(c) for c in cores.split(",")})


def browser_times(server, script, profile, trace=None):
    url = run_web_tests.script_url(server, script.read_text())
    with devtools.Browser(profile) as browser:
        if trace:
            browser.start_trace()
        browser.open(url)
        text = browser.wait_for("document.getElementById('qa-result') && "
                                "document.getElementById('qa-result').textContent", 900, "the script's result")
        if trace:
            trace.write_text(browser.end_trace())
    result = json.loads(text)
    if result["status"] != "done":
        raise SystemExit(f"{script.name}: the browser run ended with {result['status']}: {result['message']}")
    return {screen: (t["frames"], t["median_ms"], t["p99_ms"]) for screen, t in result["frame_times"].items()}


def cold_start_ms(server, profile):
    """The page played as a visitor opens it, in a fresh profile: the time from the start of its
    loading to the game's first drawn frame, as the page records it."""
    with devtools.Browser(profile) as browser:
        browser.open(server.url("index.html"))
        return float(browser.wait_for("document.documentElement && document.documentElement.dataset.firstFrameMs",
                                      120, "the first frame"))


def desktop_times(binary, script, run_dir):
    done = subprocess.run([binary, "--headless", "--script", str(script), "--frame-times"], cwd=run_dir,
                          capture_output=True, text=True, timeout=900)
    if done.returncode != 0:
        raise SystemExit(f"{script.name}: the desktop run failed: {done.stderr[-400:]}")
    return {m[1]: (int(m[2]), float(m[3]), float(m[4])) for m in DESKTOP_LINE.finditer(done.stdout + done.stderr)}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--cores", default="0,1")
    parser.add_argument("--script", action="append", type=Path)
    parser.add_argument("--repeat", type=int, default=1, help="runs of each script; the worst p99 is kept")
    parser.add_argument("--json", type=Path, help="also write the figures here")
    parser.add_argument("--cold-starts", type=int, default=0, metavar="N",
                        help="also time N cold starts of the page (fresh profiles) to its first drawn frame")
    parser.add_argument("--trace", type=Path, metavar="DIR",
                        help="also record a Chromium trace of each script's first browser run into DIR "
                             "(SCRIPT.trace.json, for DevTools' Performance panel); it slows the run")
    args = parser.parse_args()
    pin(args.cores)
    if args.trace:
        args.trace.mkdir(parents=True, exist_ok=True)
    scripts = [s.resolve() for s in args.script] if args.script else sorted((SOURCE / "tests" / "qa").glob("level*.script"))
    binary = str(Path(args.binary).resolve())
    server = run_web_tests.Server(args.site)
    rows = {}
    cold_starts = []
    try:
        for _ in range(args.cold_starts):
            with tempfile.TemporaryDirectory(prefix="orvandel-bench-") as scratch:
                cold_starts.append(cold_start_ms(server, Path(scratch) / "profile"))
        for script in scripts:
            for run in range(args.repeat):
                trace = args.trace / f"{script.stem}.trace.json" if args.trace and run == 0 else None
                with tempfile.TemporaryDirectory(prefix="orvandel-bench-") as scratch:
                    web = browser_times(server, script, Path(scratch) / "profile", trace)
                    desktop = desktop_times(binary, script, scratch)
                for screen in sorted(set(web) | set(desktop)):
                    row = rows.setdefault(screen, {"web": None, "desktop": None})
                    for side, found in (("web", web), ("desktop", desktop)):
                        if screen in found and (row[side] is None or found[screen][2] > row[side][2]):
                            row[side] = found[screen]
            print(f"{script.name}: done", file=sys.stderr, flush=True)
    finally:
        server.stop()

    def cell(value):
        return f"{value[0]:6d} {value[1]:7.2f} {value[2]:7.2f}" if value else f"{'-':>6} {'-':>7} {'-':>7}"

    print(f"{'screen':<22} {'web: frames':>11} {'median':>7} {'p99':>7}   {'desktop: frames':>15} {'median':>7} "
          f"{'p99':>7}")
    for screen, row in sorted(rows.items()):
        print(f"{screen:<22} {cell(row['web']):>27}   {cell(row['desktop']):>31}")
    if cold_starts:
        print(f"cold start to the first drawn frame (ms): {', '.join(f'{ms:.0f}' for ms in cold_starts)}")
    over = [s for s, r in rows.items() if r["web"] and r["web"][2] >= 1000 / 60]
    print(f"web p99 at or over 16.7 ms: {', '.join(over) if over else 'none'}")
    if args.json:
        args.json.write_text(json.dumps({"screens": rows, "cold_starts_ms": cold_starts}, indent=1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
