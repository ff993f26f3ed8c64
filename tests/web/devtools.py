"""Headless Chromium driven through its DevTools protocol over a pipe (--remote-debugging-pipe):
real input events (touch with several fingers, the mouse, keys) as the browser's own, trusted
ones, and the page's values read back, with no client library beyond Python's own."""
import fcntl
import json
import os
import select
import subprocess
import time

FLAGS = [
    "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--no-first-run", "--disable-background-networking",
]


def _as_fds_3_and_4(read, write):
    # Moved out of the way first: either pipe end may itself be 3 or 4.
    read, write = fcntl.fcntl(read, fcntl.F_DUPFD, 10), fcntl.fcntl(write, fcntl.F_DUPFD, 10)
    os.dup2(read, 3)
    os.dup2(write, 4)


class PageError(AssertionError):
    pass


class Browser:
    """One browser with one page. `autoplay` False keeps the browser's usual rule: no sound
    before the first touch."""

    def __init__(self, profile, autoplay=True, width=768, height=1024):
        command = ["chromium", *FLAGS, f"--user-data-dir={profile}", "--remote-debugging-pipe",
                   f"--window-size={width},{height}"]
        if autoplay:
            command.append("--autoplay-policy=no-user-gesture-required")
        # The protocol's pipe: the browser reads commands on its fd 3 and writes on its fd 4.
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        self._process = subprocess.Popen(
            command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            close_fds=False, preexec_fn=lambda: _as_fds_3_and_4(to_browser_read, from_browser_write))
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        self.console = []
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self._session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self.page("Page.enable")
        self.page("Runtime.enable")

    def _send(self, message):
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")

    def _receive(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._from_browser], [], [], left)[0]:
                raise PageError("the browser did not answer")
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise PageError("the browser went away")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def _note(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"]["args"]
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        self.events.append(message)

    def call(self, method, session=None, timeout=60, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self._send(message)
        while True:
            answer = self._receive(timeout)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise PageError(f"{method}: {answer['error'].get('message')}")
                return answer.get("result", {})
            self._note(answer)

    def page(self, method, **params):
        return self.call(method, session=self._session, **params)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (promises awaited)."""
        result = self.page("Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            raise PageError(f"{expression[:80]}: {result['exceptionDetails'].get('text')} "
                            f"{result['exceptionDetails'].get('exception', {}).get('description', '')}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=60, what=None):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.1)
        raise PageError(f"waited {timeout} s for {what or expression}")

    # --- a trace of every process (the page's main thread, its JavaScript and wasm sampled, the
    # GPU process), as DevTools' Performance panel loads it ---

    TRACE_CATEGORIES = ["devtools.timeline", "disabled-by-default-devtools.timeline", "v8.execute",
                        "disabled-by-default-v8.cpu_profiler", "blink.console", "gpu", "toplevel"]

    def start_trace(self, categories=None):
        self.call("Tracing.start", transferMode="ReturnAsStream",
                  traceConfig={"includedCategories": categories or self.TRACE_CATEGORIES})

    def end_trace(self):
        """The trace recorded since start_trace, as the JSON text of a trace file."""
        self.call("Tracing.end")
        stream = self._wait_for_event("Tracing.tracingComplete", 120)["params"]["stream"]
        chunks = []
        while True:
            chunk = self.call("IO.read", handle=stream, size=1 << 20)
            chunks.append(chunk["data"])
            if chunk.get("eof"):
                break
        self.call("IO.close", handle=stream)
        return "".join(chunks)

    def _wait_for_event(self, method, timeout):
        for message in self.events:
            if message.get("method") == method:
                self.events.remove(message)
                return message
        deadline = time.monotonic() + timeout
        while True:
            message = self._receive(max(0.1, deadline - time.monotonic()))
            if message.get("method") == method:
                return message
            self._note(message)

    def open(self, url, before_load=None):
        """Loads `url`; `before_load` is JavaScript run in the page before any of its own."""
        if before_load:
            self.page("Page.addScriptToEvaluateOnNewDocument", source=before_load)
        self.page("Page.navigate", url=url)

    # --- input, in CSS pixels of the page ---

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(id, x, y)], all fingers still down
        (for touchEnd, those that stay)."""
        self.page("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1} for i, x, y in points])

    def mouse(self, kind, x, y, buttons=1):
        self.page("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left" if kind != "mouseMoved" else "none",
                  buttons=buttons, clickCount=1)

    def click(self, x, y):
        # As a mouse does: it comes to the point before it presses (SDL takes a press's position
        # from the last move).
        self.mouse("mouseMoved", x, y, buttons=0)
        self.mouse("mousePressed", x, y)
        self.mouse("mouseReleased", x, y, buttons=0)

    def key(self, key, code, key_code):
        for kind in ("keyDown", "keyUp"):
            self.page("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=key_code,
                      nativeVirtualKeyCode=key_code)

    def close(self):
        try:
            self.call("Browser.close", timeout=10)
        except (PageError, OSError):
            pass
        try:
            self._process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
