#!/usr/bin/env python3
"""The game in a real browser: Debian's headless Chromium (SwiftShader WebGL) plays the site
that scripts/web built, served from a local server.

  levels   every level's QA script (tests/qa/) in the browser: each dump must equal the desktop
           build's dump of the same script, apart from what is the platform's own (the bridge
           journal's web-only calls, file paths), and each shot must match the desktop's within
           a small per-pixel tolerance
  store    a page that played a level is loaded again: the store is as the first one left it
  tabs     a second tab of the site says the game runs in another tab and starts nothing
  offline  after a first visit the site loads and plays a script with the server gone

usage: run_web_tests.py TEST --site DIR --binary ORVANDEL --compare WEB_COMPARE_SHOTS --out DIR
"""
import argparse
import base64
import concurrent.futures
import functools
import http.server
import json
import os
import re
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parent.parent

# Requests only the browser's bridge makes: the photo offered as a download.
WEB_ONLY_CALLS = {"offer_download"}
# How far a channel of a shot's pixel may differ between the desktop's GL driver and the
# browser's SwiftShader (filtering and blending round differently, by 11 levels at most where
# nothing else differs), and how many pixels may differ by more: the two rasterisers cover a
# shape's edge pixels differently, the particles' float maths moves a speck by a pixel, and the
# desktop's text is shaped by HarfBuzz, which the web build has not (the exit popup's two lines
# of text differ in 3700 pixels). A thumbnail or button missing or misplaced is 10000 and more.
SHOT_TOLERANCE = 16
SHOT_MAX_PIXELS_OVER = 768 * 1024 * 3 // 400  # 0.75 %
RESULT = re.compile(r'<script type="application/json" id="qa-result">(.*?)</script>', re.S)
# The QA host's fresh data folder, whose name is new on every run and every platform.
DATA_FOLDER = re.compile(r"/tmp/orvandel-qa-[^/\"]+")


class Server:
    """The site on 127.0.0.1 (a free port), and the test pages of this folder under /test/."""

    def __init__(self, site):
        site = Path(site)

        class Handler(http.server.SimpleHTTPRequestHandler):
            def translate_path(self, path):
                path = urllib.parse.urlparse(path).path
                if path.startswith("/test/"):
                    return str(HERE / "pages" / path[len("/test/"):])
                return str(site / path.lstrip("/"))

            def log_message(self, *args):
                pass

        class Threading(socketserver.ThreadingMixIn, http.server.HTTPServer):
            daemon_threads = True
            allow_reuse_address = True

        self.httpd = Threading(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path}"

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def chromium(url, profile, budget_ms=600000, timeout=900):
    """The page's DOM once its virtual time budget has run out (or the page went idle)."""
    command = [
        "chromium", "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
        "--no-first-run", "--disable-background-networking", f"--user-data-dir={profile}",
        f"--virtual-time-budget={budget_ms}", "--window-size=768,1024", "--dump-dom", url,
    ]
    done = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    return done.stdout


def chromium_console(url, profile, marker, timeout=180):
    """The first console line of the page holding `marker`, on the real clock: for pages that wait
    on other pages loading, which a virtual clock would run past."""
    log_path = Path(profile) / "console.txt"
    with open(log_path, "w") as log:
        browser = subprocess.Popen([
            "chromium", "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--no-first-run", "--disable-background-networking", f"--user-data-dir={profile}",
            "--enable-logging=stderr", "--v=0", "--remote-debugging-port=0", url,
        ], stdout=subprocess.DEVNULL, stderr=log)
    try:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and browser.poll() is None:
            time.sleep(0.5)
            for line in log_path.read_text(errors="replace").splitlines():
                if marker in line:
                    return line
        return None
    finally:
        browser.terminate()
        try:
            browser.wait(timeout=20)
        except subprocess.TimeoutExpired:
            browser.kill()
            browser.wait()


def qa_result(dom):
    found = RESULT.findall(dom)
    if not found:
        raise AssertionError("the page appended no qa-result")
    return json.loads(found[-1])


def data_url(text):
    return "data:text/plain;base64," + base64.b64encode(text.encode()).decode()


def script_url(server, script_text, keep=False):
    query = "script=" + urllib.parse.quote(data_url(script_text), safe="")
    if keep:
        query += "&data=keep"
    return server.url("index.html?" + query)


def tidy_paths(value):
    if isinstance(value, str):
        return DATA_FOLDER.sub("<data>", value)
    if isinstance(value, list):
        return [tidy_paths(v) for v in value]
    if isinstance(value, dict):
        return {k: tidy_paths(v) for k, v in value.items()}
    return value


def comparable(dump):
    """A dump without what is the platform's own."""
    dump = dict(dump)
    dump["platform"] = [c for c in dump.get("platform", []) if c["call"] not in WEB_ONLY_CALLS]
    return tidy_paths(dump)


def first_difference(a, b, where="$"):
    if type(a) is not type(b):
        return f"{where}: {json.dumps(a)[:120]} on the desktop, {json.dumps(b)[:120]} in the browser"
    if isinstance(a, dict):
        for key in sorted(set(a) | set(b)):
            if key not in a or key not in b:
                return f"{where}.{key}: only {'on the desktop' if key in a else 'in the browser'}"
            found = first_difference(a[key], b[key], f"{where}.{key}")
            if found:
                return found
        return None
    if isinstance(a, list):
        for i, (x, y) in enumerate(zip(a, b)):
            found = first_difference(x, y, f"{where}[{i}]")
            if found:
                return found
        if len(a) != len(b):
            return f"{where}: {len(a)} entries on the desktop, {len(b)} in the browser"
        return None
    if a != b:
        return f"{where}: {json.dumps(a)[:120]} on the desktop, {json.dumps(b)[:120]} in the browser"
    return None


def write_files(result, folder):
    """The files of a qa-result, under their base names in `folder`."""
    folder.mkdir(parents=True, exist_ok=True)
    for name, content in result["files"].items():
        target = folder / Path(name).name
        if name.endswith(".png"):
            prefix = "data:image/png;base64,"
            assert content.startswith(prefix), f"{name} is not a PNG data URL"
            target.write_bytes(base64.b64decode(content[len(prefix):]))
        else:
            target.write_text(content)


def run_level(script, args, server, out):
    """Failures of one level's script, as lines."""
    level = script.stem
    failures = []
    desktop = out / "desktop" / level
    web = out / "web" / level
    shutil.rmtree(desktop, ignore_errors=True)
    shutil.rmtree(web, ignore_errors=True)
    run_dir = out / "desktop-run" / level
    shutil.rmtree(run_dir, ignore_errors=True)
    run_dir.mkdir(parents=True)
    env = dict(os.environ, TMPDIR="/tmp")
    ran = subprocess.run([args.binary, "--headless", "--script", str(script)], cwd=run_dir, env=env,
                         capture_output=True, text=True, timeout=900)
    if ran.returncode != 0:
        return [f"{level}: the desktop run failed: {ran.stderr.strip()[-400:]}"]
    written = run_dir / "out" / "qa" / level
    shutil.copytree(written, desktop)

    with tempfile.TemporaryDirectory(prefix="orvandel-web-profile-") as profile:
        result = qa_result(chromium(script_url(server, script.read_text()), profile))
    if result["status"] != "done":
        return [f"{level}: the browser run ended with {result['status']}: {result['message']}"]
    write_files(result, web)

    desktop_files = sorted(p.name for p in desktop.iterdir())
    web_files = sorted(Path(n).name for n in result["files"])
    if desktop_files != web_files:
        failures.append(f"{level}: the desktop wrote {desktop_files}, the browser {web_files}")
    dumps = [name for name in desktop_files if name.endswith(".json")]
    for name in dumps:
        if not (web / name).exists():
            continue
        a = comparable(json.loads((desktop / name).read_text()))
        b = comparable(json.loads((web / name).read_text()))
        difference = first_difference(a, b)
        if difference:
            failures.append(f"{level}/{name}: {difference}")
    compared = subprocess.run(
        [args.compare, str(desktop), str(web), str(SHOT_TOLERANCE), str(SHOT_MAX_PIXELS_OVER)],
        capture_output=True, text=True)
    if compared.returncode != 0:
        failures += [f"{level}/{line}" for line in compared.stdout.splitlines() if line.startswith("FAIL")]
        if not compared.stdout:
            failures.append(f"{level}: the shots could not be compared: {compared.stderr.strip()}")
    shots = sum(1 for line in compared.stdout.splitlines())
    print(f"{level}: {len(dumps)} dumps, {shots} shots compared, {len(failures)} failures", flush=True)
    return failures


def test_levels(args, server, out):
    scripts = sorted((SOURCE / "tests" / "qa").glob("level*.script"))
    assert scripts, "no level scripts in tests/qa"
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for found in pool.map(lambda s: run_level(s, args, server, out), scripts):
            failures += found
    return failures


# Level 1 from the map to its done button, which saves level 2's unlock; then into level 2,
# whose first taps are where the page is left.
LEVEL1 = (SOURCE / "tests" / "qa" / "level1_beard_clean.script").read_text()
INTO_LEVEL2 = "wait 1\ntap 348 439.75\nwait 1.5\ndown 125.42 90.12\nwait 0.5\n"


def test_store(args, server, out):
    with tempfile.TemporaryDirectory(prefix="orvandel-web-profile-") as profile:
        first = qa_result(chromium(script_url(server, LEVEL1 + INTO_LEVEL2 + "dump out/before.json\n", keep=True), profile))
        if first["status"] != "done":
            return [f"the first visit ended with {first['status']}: {first['message']}"]
        before = json.loads(first["files"]["out/before.json"])["store"]
        # The page again, in a new browser on the same profile: a reload, a closed tab and a
        # restarted browser all come to this.
        again = qa_result(chromium(script_url(server, "dump out/after.json\n", keep=True), profile))
        if again["status"] != "done":
            return [f"the second visit ended with {again['status']}: {again['message']}"]
        after = json.loads(again["files"]["out/after.json"])["store"]
    with tempfile.TemporaryDirectory(prefix="orvandel-web-profile-") as profile:
        fresh = qa_result(chromium(script_url(server, "dump out/fresh.json\n", keep=True), profile))
        fresh_store = json.loads(fresh["files"]["out/fresh.json"])["store"]
    failures = []
    if before == fresh_store:
        failures.append("the level left the store as a fresh start has it: nothing to find again")
    difference = first_difference(before, after, "store")
    if difference:
        failures.append("the store after the reload differs: " + difference.replace("on the desktop", "before")
                        .replace("in the browser", "after"))
    print(f"store: {len(before)} keys before, {len(after)} after the reload, "
          f"{sum(1 for k in before if fresh_store.get(k) != before[k])} differ from a fresh start", flush=True)
    return failures


def test_tabs(args, server, out):
    with tempfile.TemporaryDirectory(prefix="orvandel-web-profile-", ignore_cleanup_errors=True) as profile:
        line = chromium_console(server.url("test/two_tabs.html"), profile, "two tabs: ")
    found = re.search(r'two tabs: (\{.*?\})', line or "")
    if not found:
        return ["the two-tab page wrote no result"]
    result = json.loads(found.group(1))
    print(f"tabs: {result}", flush=True)
    failures = []
    if not result.get("firstHoldsLock"):
        failures.append("the first tab did not take the game's lock")
    if not result.get("firstStarted"):
        failures.append("the first tab did not start the game")
    if result.get("secondState") != "another-tab":
        failures.append(f"the second tab did not say the game runs in another tab ({result.get('secondState')})")
    if result.get("secondStarted"):
        failures.append("the second tab started the game")
    return failures


def test_offline(args, server, out):
    script = "wait 1\ndump out/offline.json\n"
    with tempfile.TemporaryDirectory(prefix="orvandel-web-profile-") as profile:
        online = qa_result(chromium(script_url(server, script), profile))
        if online["status"] != "done":
            return [f"the first visit ended with {online['status']}: {online['message']}"]
        server.stop()
        try:
            offline = qa_result(chromium(script_url(server, script), profile))
        except AssertionError:
            return ["with the server gone the page did not play the script"]
    if offline["status"] != "done":
        return [f"the offline visit ended with {offline['status']}: {offline['message']}"]
    a = comparable(json.loads(online["files"]["out/offline.json"]))
    b = comparable(json.loads(offline["files"]["out/offline.json"]))
    difference = first_difference(a, b)
    print(f"offline: the script played with the server gone, {'same' if not difference else 'another'} dump",
          flush=True)
    return [f"the offline dump differs: {difference}"] if difference else []


TESTS = {"levels": test_levels, "store": test_store, "tabs": test_tabs, "offline": test_offline}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("test", choices=sorted(TESTS))
    parser.add_argument("--site", required=True)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--compare", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--jobs", type=int, default=3)
    args = parser.parse_args()
    args.binary = str(Path(args.binary).resolve())
    args.compare = str(Path(args.compare).resolve())
    if not (Path(args.site) / "index.html").is_file():
        print(f"no site in {args.site}: scripts/web builds it", file=sys.stderr)
        return 1
    out = Path(args.out) / args.test
    out.mkdir(parents=True, exist_ok=True)
    server = Server(args.site)
    try:
        failures = TESTS[args.test](args, server, out)
    finally:
        try:
            server.stop()
        except OSError:
            pass
    for line in failures:
        print("FAIL " + line)
    print(f"{args.test}: {'passed' if not failures else f'{len(failures)} failures'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
