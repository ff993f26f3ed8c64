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
  input    the game played as a person plays it, through the browser's own events: several
           fingers (the first one counts), the mouse, Escape as the back key
  sound    no sound before the first touch, sound after it; a browser without audio plays silent
  photo    a photo is offered as a download named as the desktop names it, or to the share
           sheet where there is one, and a share that fails still downloads it
  storage  the browser's storage refused or full: one message, and play goes on
  fullscreen  the page's button takes the page to full screen and back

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

import devtools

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


# --- the game played through the browser's own input (DevTools protocol) ---

STATE = "JSON.parse(Module.UTF8ToString(Module._orvandel_state()))"
# How long the game may take to get somewhere, in seconds of the real clock: its own clock runs
# slower than that on a loaded machine (SwiftShader draws on the same cores).
WAIT = 90


class Game:
    """The site's page in a browser of its own, played through real input events. Positions are
    picture points (768 x 1024, y up, as the dumps' boxes have them)."""

    def __init__(self, server, profile, query="", before_load=None, autoplay=True, touch=True):
        self.browser = devtools.Browser(profile, autoplay=autoplay)
        if touch:
            self.browser.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        try:
            self.browser.open(server.url("index.html" + query), before_load=before_load)
            self.browser.wait_for("document.documentElement && document.documentElement.dataset.firstFrameMs",
                                  WAIT, "the first frame")
        except BaseException:
            self.browser.close()
            raise

    def state(self):
        return self.browser.evaluate(STATE)

    def scene(self):
        return self.browser.evaluate(STATE + ".scene")

    def wait_for_scene(self, name, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.scene() == name:
                return True
            time.sleep(0.1)
        return False

    def settle(self, frames):
        """Waits for the game to draw `frames` more frames: its own time, however loaded the
        machine is."""
        until = self.state()["frame"] + frames
        self.browser.wait_for(f"{STATE}.frame >= {until}", WAIT, f"{frames} frames")

    def wait_for_input(self, timeout=WAIT):
        self.browser.wait_for(STATE + ".input_enabled", timeout, "the screen to take input")

    def node_shown(self, name):
        """Whether a node is in the picture (a closed popup is parked far outside it)."""
        for node in self.state()["nodes"]:
            if node["name"] == name:
                x, y = node["box"][:2]
                return node["visible"] and -2000 < x < 2000 and -2000 < y < 2000
        return False

    def centre(self, name):
        for node in self.state()["nodes"]:
            if node["name"] == name:
                x, y, w, h = node["box"]
                return x + w / 2, y + h / 2
        raise AssertionError(f"no node {name}")

    def page_point(self, x, y):
        rect = self.browser.evaluate("JSON.parse(JSON.stringify(canvas.getBoundingClientRect()))")
        return rect["left"] + x * rect["width"] / 768, rect["top"] + (1024 - y) * rect["height"] / 1024

    def close(self):
        self.browser.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def test_input(args, server, out):
    failures = []
    with tempfile.TemporaryDirectory(prefix="orvandel-web-profile-") as profile, Game(server, profile) as game:
        browser = game.browser
        if not game.wait_for_scene("Main_screen"):
            return [f"the title screen did not come ({game.scene()})"]
        game.wait_for_input()
        browser.wait_for(f"{STATE}.nodes.some((n) => n.name == 'soundButton' && n.box[1] < 1024 && n.actions < 2)",
                         WAIT, "the sound button to come in")
        play = game.page_point(*game.centre("playButton"))
        sound = game.page_point(*game.centre("soundButton"))
        aside = game.page_point(80, 950)  # the title screen's sky: nothing there to press
        # The sound button turns the sound over on each press: a click, then a one-finger tap,
        # each one press (a touch that also came as the browser's mouse events would be two).
        for press, expected in (("click", 0), ("tap", 1)):
            if press == "click":
                browser.click(*sound)
            else:
                browser.touch("touchStart", [(0, *sound)])
                time.sleep(0.1)
                browser.touch("touchEnd", [])
            game.settle(30)
            if game.state()["game_state"]["sound"] != expected:
                failures.append(f"a {press} on the sound button did not turn the sound over once")
        step = 0.1
        # Other fingers on the buttons while the first rests on the sky press nothing, also
        # once one of them has gone (its release is not the first finger's).
        browser.touch("touchStart", [(0, *aside)])
        time.sleep(step)
        browser.touch("touchStart", [(0, *aside), (1, *play)])
        time.sleep(step)
        browser.touch("touchEnd", [(0, *aside)])
        time.sleep(step)
        browser.touch("touchStart", [(0, *aside), (2, *sound)])
        time.sleep(step)
        browser.touch("touchEnd", [(0, *aside)])
        time.sleep(step)
        browser.touch("touchEnd", [])
        game.settle(90)  # the play button opens the map 1 s after its press
        if game.scene() != "Main_screen":
            failures.append(f"a second finger pressed the play button ({game.scene()})")
        if game.state()["game_state"]["sound"] != 1:
            failures.append("a third finger pressed the sound button after the second one lifted")
        # The first finger presses play while a second comes, moves and goes: the press stands,
        # and the browser's mouse events made from the touches add no second press.
        browser.touch("touchStart", [(0, *play)])
        time.sleep(step)
        browser.touch("touchStart", [(0, *play), (1, *aside)])
        time.sleep(step)
        browser.touch("touchMove", [(0, *play), (1, aside[0] + 60, aside[1] + 60)])
        time.sleep(step)
        browser.touch("touchEnd", [(0, *play)])
        time.sleep(step)
        browser.touch("touchEnd", [])
        if not game.wait_for_scene("Level_screen"):
            failures.append(f"the first finger's press on play did not open the map ({game.scene()})")
            return failures
        # The mouse: level 1 on the map, once its loading card is gone.
        browser.wait_for(f"{STATE}.nodes.some((n) => n.name == 'loadingLayer' && n.scale_x == 0)", WAIT,
                         "the map's loading card to go")
        browser.click(*game.page_point(123, 350))
        if not game.wait_for_scene("BeardCleanView"):
            failures.append(f"a click on level 1 did not open it ({game.scene()}, {[(n['name'], n['box']) for n in game.state()['nodes'] if n['visible'] and n['box'][0] < 3000]})")
            return failures
        game.wait_for_input()
        # Escape is the back key: the level's pause popup opens.
        if game.node_shown("popupLayer"):
            failures.append("the pause popup is open before Escape")
        browser.key("Escape", "Escape", 27)
        game.settle(30)
        if not game.node_shown("popupLayer"):
            failures.append("Escape did not open the pause popup")
        print(f"input: two-finger, mouse and Escape checks on {game.scene()}, {len(failures)} failures", flush=True)
    return failures


def tap(game, x, y):
    point = game.page_point(x, y)
    game.browser.touch("touchStart", [(0, *point)])
    time.sleep(0.1)
    game.browser.touch("touchEnd", [])


def to_map(game):
    """From the title to the map, its loading card gone; False if it did not come."""
    if not game.wait_for_scene("Main_screen"):
        return False
    game.wait_for_input()
    # Once the button has come in (only its wobble left).
    game.browser.wait_for(f"{STATE}.nodes.some((n) => n.name == 'playButton' && n.actions < 2)", WAIT,
                          "the play button to come in")
    tap(game, *game.centre("playButton"))
    if not game.wait_for_scene("Level_screen"):
        return False
    game.browser.wait_for(f"{STATE}.nodes.some((n) => n.name == 'loadingLayer' && n.scale_x == 0)", WAIT,
                          "the map's loading card to go")
    return True


AUDIO_STATE = "window.Module && Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : null"


def test_sound(args, server, out):
    failures = []
    # The browser's usual rule (no sound before a touch), as a tablet's browser has it.
    with tempfile.TemporaryDirectory(prefix="orvandel-web-profile-") as profile, \
            Game(server, profile, autoplay=False) as game:
        game.wait_for_scene("Main_screen")
        before = game.browser.evaluate(AUDIO_STATE)
        if before != "suspended":
            failures.append(f"before any touch the sound is {before}, not waiting for one")
        tap(game, 80, 950)
        try:
            game.browser.wait_for(f"({AUDIO_STATE}) == 'running'", 10, "the sound to start")
        except devtools.PageError:
            failures.append(f"the first touch did not start the sound ({game.browser.evaluate(AUDIO_STATE)})")
        print(f"sound: {before} before the first touch, {game.browser.evaluate(AUDIO_STATE)} after it", flush=True)
    # A browser with no audio at all: the game says so on the console and plays on.
    no_audio = "delete window.AudioContext; delete window.webkitAudioContext;"
    with tempfile.TemporaryDirectory(prefix="orvandel-web-profile-") as profile, \
            Game(server, profile, before_load=no_audio) as game:
        if not to_map(game):
            failures.append(f"without audio the game did not go from the title to the map ({game.scene()})")
        if not any("plays silent" in line for line in game.browser.console):
            failures.append("without audio the game did not say it plays silent")
        exceptions = [e for e in game.browser.events if e.get("method") == "Runtime.exceptionThrown"]
        if exceptions:
            failures.append(f"without audio the page threw: {exceptions[0]['params']['exceptionDetails'].get('text')}")
        print(f"sound: without audio the game reached {game.scene()}", flush=True)
    return failures


def photo_level(game):
    """The photo level from the map (its button is level 7's), ready for the camera."""
    if not to_map(game):
        return False
    tap(game, 157, 762)
    if not game.wait_for_scene("PhotoView"):
        return False
    game.wait_for_input()
    game.settle(60)
    return True


def take_photo(game):
    tap(game, 708, 262)  # the camera
    game.browser.wait_for(f"{STATE}.platform.some((c) => c.call == 'offer_download')", WAIT, "the photo to be offered")


PHOTO_NAME = re.compile(r"Orvandel-\d{8}-\d{6}\.png")
# The share sheet of a phone's browser, stood in for: it records what it was given and then
# does as the test says (shares, or fails as a sheet that cannot reach any app does).
SHARE_SHEET = """
window.shared = [];
navigator.canShare = (data) => !!(data && data.files && data.files.length);
navigator.share = (data) => {
  window.shared.push(data.files.map((f) => ({name: f.name, type: f.type, size: f.size})));
  return window.shareFails ? Promise.reject(new DOMException('no app', 'NotAllowedError')) : Promise.resolve();
};
"""


def test_photo(args, server, out):
    failures = []
    with tempfile.TemporaryDirectory(prefix="orvandel-web-profile-") as profile, \
            tempfile.TemporaryDirectory(prefix="orvandel-web-downloads-") as downloads:
        with Game(server, profile) as game:
            browser = game.browser
            browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads, eventsEnabled=True)
            if not photo_level(game):
                return [f"the photo level did not open ({game.scene()})"]
            take_photo(game)
            offered = [c for c in game.state()["platform"] if c["call"] == "offer_download"][0]["args"][0]
            captured = browser.evaluate("Array.from(FS.readFile('/data/' + FS.readdir('/data').find("
                                        "(n) => n.endsWith('.png')))).length")
            deadline = time.monotonic() + WAIT
            while time.monotonic() < deadline and not any(Path(downloads).glob("*.png")):
                time.sleep(0.2)
            saved = sorted(Path(downloads).glob("*.png"))
            if not PHOTO_NAME.fullmatch(offered):
                failures.append(f"the photo is offered as {offered}, not as the desktop names it")
            if [p.name for p in saved] != [offered]:
                failures.append(f"the download holds {[p.name for p in saved]}, the game offered {offered}")
            elif saved[0].stat().st_size != captured or saved[0].read_bytes()[:8] != b"\x89PNG\r\n\x1a\n":
                failures.append(f"the downloaded photo is {saved[0].stat().st_size} bytes, not the "
                                f"{captured}-byte PNG the game took")
            print(f"photo: downloaded {[p.name for p in saved]}", flush=True)
        # Where there is a share sheet the photo goes there; where the sheet fails, it is
        # downloaded all the same.
        for fails in (False, True):
            for old in Path(downloads).glob("*"):
                old.unlink()
            with tempfile.TemporaryDirectory(prefix="orvandel-web-profile-") as share_profile, \
                    Game(server, share_profile, before_load=SHARE_SHEET + f"window.shareFails = {str(fails).lower()};") as game:
                game.browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads,
                                  eventsEnabled=True)
                if not photo_level(game):
                    failures.append(f"the photo level did not open ({game.scene()})")
                    continue
                take_photo(game)
                game.settle(60)
                shared = game.browser.evaluate("window.shared")
                downloaded = [p.name for p in Path(downloads).glob("*.png")]
                what = "a failing share sheet" if fails else "a share sheet"
                if len(shared) != 1 or len(shared[0]) != 1 or not PHOTO_NAME.fullmatch(shared[0][0]["name"]) or \
                        shared[0][0]["type"] != "image/png" or shared[0][0]["size"] == 0:
                    failures.append(f"with {what} the photo was shared as {shared}")
                if fails and len(downloaded) != 1:
                    failures.append(f"the share sheet failed and the download holds {downloaded}")
                if not fails and downloaded:
                    failures.append(f"the photo went to the share sheet and was downloaded too: {downloaded}")
                print(f"photo: with {what}: shared {shared}, downloaded {downloaded}", flush=True)
        # A download that cannot start: the game plays on and the notice holds the photo.
        for old in Path(downloads).glob("*"):
            old.unlink()
        no_download = "URL.createObjectURL = () => { throw new DOMException('no', 'SecurityError'); };"
        with tempfile.TemporaryDirectory(prefix="orvandel-web-profile-") as fail_profile, \
                Game(server, fail_profile, before_load=no_download) as game:
            game.browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads,
                              eventsEnabled=True)
            if not photo_level(game):
                return failures + [f"the photo level did not open ({game.scene()})"]
            take_photo(game)
            offered = [c for c in game.state()["platform"] if c["call"] == "offer_download"][0]["args"][0]
            try:
                game.settle(30)
            except devtools.PageError:
                failures.append("the game stopped when the photo's download could not start")
            try:
                game.browser.wait_for("!!document.getElementById('photo-again')", 10, "the photo's link")
                rect = game.browser.evaluate("JSON.parse(JSON.stringify(document.getElementById('photo-again')"
                                             ".getBoundingClientRect()))")
                game.browser.click(rect["left"] + rect["width"] / 2, rect["top"] + rect["height"] / 2)
                deadline = time.monotonic() + WAIT
                while time.monotonic() < deadline and not any(Path(downloads).glob("*.png")):
                    time.sleep(0.2)
            except devtools.PageError:
                failures.append("the photo whose download could not start is offered nowhere")
            kept = sorted(Path(downloads).glob("*.png"))
            if [p.name for p in kept] != [offered] or kept[0].read_bytes()[:8] != b"\x89PNG\r\n\x1a\n":
                failures.append(f"the notice's link saved {[p.name for p in kept]}, the game offered {offered}")
            print(f"photo: the download could not start; the notice's link saved {[p.name for p in kept]}", flush=True)
    return failures


STORAGE_MESSAGE = "keeps no saves"
# A private window's storage: IndexedDB refuses to open.
STORAGE_REFUSED = """
IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };
"""
# A full disk: the saves are read, but nothing more can be written.
STORAGE_FULL = """
IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); };
"""


def test_storage(args, server, out):
    failures = []
    for kind, before_load in (("refused", STORAGE_REFUSED), ("full", STORAGE_FULL)):
        with tempfile.TemporaryDirectory(prefix="orvandel-web-profile-") as profile, \
                Game(server, profile, before_load=before_load) as game:
            # Play that saves: the sound turned over twice, the map, a level.
            if not game.wait_for_scene("Main_screen"):
                failures.append(f"storage {kind}: the title did not come ({game.scene()})")
                continue
            game.wait_for_input()
            game.browser.wait_for(f"{STATE}.nodes.some((n) => n.name == 'soundButton' && n.box[1] < 1024 && "
                                  "n.actions < 2)", WAIT, "the sound button to come in")
            for _ in range(2):
                tap(game, *game.centre("soundButton"))
                game.settle(20)
            played = to_map(game)
            if played:
                tap(game, 123, 350)
                played = game.wait_for_scene("BeardCleanView")
            if not played:
                failures.append(f"storage {kind}: play stopped on {game.scene()}")
            messages = [line for line in game.browser.console if STORAGE_MESSAGE in line]
            shown = game.browser.evaluate("getComputedStyle(document.getElementById('notice')).display != 'none' && "
                                          "document.getElementById('notice').textContent")
            if len(messages) != 1 or not shown or STORAGE_MESSAGE not in shown:
                failures.append(f"storage {kind}: {len(messages)} messages, the page shows {shown!r}")
            exceptions = [e for e in game.browser.events if e.get("method") == "Runtime.exceptionThrown"]
            if exceptions:
                failures.append(f"storage {kind}: the page threw "
                                f"{exceptions[0]['params']['exceptionDetails'].get('text')}")
            print(f"storage {kind}: {len(messages)} message, played on to {game.scene()}", flush=True)
    return failures


FULLSCREEN = "!!document.fullscreenElement"


def test_fullscreen(args, server, out):
    failures = []
    with tempfile.TemporaryDirectory(prefix="orvandel-web-profile-") as profile, Game(server, profile) as game:
        states, sizes = [], []
        for _ in range(2):
            # Where the button is now: the viewport is another size in full screen.
            rect = game.browser.evaluate("JSON.parse(JSON.stringify(document.getElementById('fullscreen')"
                                         ".getBoundingClientRect()))")
            was = game.browser.evaluate(FULLSCREEN)
            game.browser.click(rect["left"] + rect["width"] / 2, rect["top"] + rect["height"] / 2)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and game.browser.evaluate(FULLSCREEN) == was:
                time.sleep(0.1)
            time.sleep(0.5)  # the page's new size is laid out
            states.append(game.browser.evaluate(FULLSCREEN))
            sizes.append(game.browser.evaluate("[innerWidth, innerHeight, canvas.clientWidth, canvas.clientHeight]"))
        if states != [True, False]:
            failures.append(f"the button's two presses left the page full screen: {states}, not [True, False]")
        for width, height, picture_width, picture_height in sizes:
            if abs(picture_width / picture_height - 0.75) > 0.01 or picture_width > width or picture_height > height:
                failures.append(f"in a {width} x {height} page the picture is {picture_width} x {picture_height}")
        try:
            game.settle(30)
        except devtools.PageError:
            failures.append("the game stopped drawing after full screen")
        print(f"fullscreen: after each press {states}, viewport and picture {sizes}", flush=True)
    return failures


TESTS = {
    "levels": test_levels, "store": test_store, "tabs": test_tabs, "offline": test_offline, "input": test_input,
    "sound": test_sound, "photo": test_photo, "storage": test_storage, "fullscreen": test_fullscreen,
}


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
