"""Headless Chromium driven over the DevTools protocol, with raw protocol
calls, and a private copy of the web site served on 127.0.0.1.

Keys are sent with Input.dispatchKeyEvent, which the page takes as a real
user gesture; nothing here marks the page as activated any other way, so a
sound that starts proves that the page's own gesture handling works.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket

CHROMIUM = "/usr/bin/chromium"
SKIP = 77  # ctest's SKIP_RETURN_CODE


class Skip(Exception):
    """A precondition of the test is missing: the test is skipped, not failed."""


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


# Windows virtual-key codes and DOM names of the keys the tests press.
KEYS = {
    "Enter": (13, "Enter", "Enter", "\r"),
    "Escape": (27, "Escape", "Escape", ""),
    "Down": (40, "ArrowDown", "ArrowDown", ""),
    "Space": (32, " ", "Space", " "),
    "Tab": (9, "Tab", "Tab", ""),
    "A": (65, "a", "KeyA", "a"),
}


class Site:
    """A copy of the site folder, with its music replaced or removed, served
    on a free port of 127.0.0.1 for as long as the object lives."""

    def __init__(self, site_dir, music=None, drop_music=False):
        for name in ("index.html", "kx52.js", "kx52.wasm"):
            if not os.path.isfile(os.path.join(site_dir, name)):
                raise Skip(f"no web build: {site_dir}/{name} is missing (build it with scripts/web.sh)")
        self.root = tempfile.mkdtemp(prefix="kx52-site-")
        self.dir = os.path.join(self.root, "site")
        shutil.copytree(site_dir, self.dir)
        ogg = os.path.join(self.dir, "kx52.ogg")
        if drop_music and os.path.exists(ogg):
            os.remove(ogg)
        if music is not None:
            shutil.copyfile(music, ogg)
        handler = functools.partial(_QuietHandler, directory=self.dir)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.root, ignore_errors=True)


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    # Every browser fetch would otherwise be a line in the test's output.
    def log_message(self, *args):
        pass


class Browser:
    """One headless Chromium with one page, controlled over its DevTools
    websocket. Use as a context manager: the browser and its profile go."""

    def __init__(self, width=1280, height=800):
        if not os.access(CHROMIUM, os.X_OK):
            raise Skip(f"{CHROMIUM} is not installed (apt-get install chromium)")
        self.profile = tempfile.mkdtemp(prefix="kx52-chromium-")
        self.log = open(os.path.join(self.profile, "chromium.log"), "w+")
        self.proc = subprocess.Popen(
            [CHROMIUM, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--no-default-browser-check", f"--user-data-dir={self.profile}",
             "--remote-debugging-port=0", f"--window-size={width},{height}", "about:blank"],
            stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        self.events = []
        self.next_id = 0
        try:
            self.ws = websocket.create_connection(self._page_socket(), timeout=30, suppress_origin=True)
        except BaseException:
            self.close()
            raise

    def _page_socket(self):
        # Chromium writes the port it took (and the browser's path) here.
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.log.seek(0)
                raise Failure("chromium did not start:\n" + self.log.read()[-2000:])
            time.sleep(0.05)
        port = open(port_file).read().split()[0]
        while True:
            targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10))
            pages = [t for t in targets if t.get("type") == "page"]
            if pages:
                return pages[0]["webSocketDebuggerUrl"]
            check(time.monotonic() < deadline, "chromium opened no page")
            time.sleep(0.05)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if getattr(self, "ws", None):
            self.ws.close()
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        try:  # its helpers (renderer, zygote) are in the session it started
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failure(f"{method}: {message['error']}")
                return message["result"]
            self.events.append(message)

    def open(self, url, before=None):
        """Loads the page; `before`, a script, runs ahead of the page's own."""
        self.call("Page.enable")
        self.call("Runtime.enable")
        if before:
            self.call("Page.addScriptToEvaluateOnNewDocument", source=before)
        self.events.clear()
        self.call("Page.navigate", url=url)
        self.wait_event("Page.loadEventFired", 30)

    def wait_event(self, method, seconds):
        deadline = time.monotonic() + seconds
        while not any(e.get("method") == method for e in self.events):
            check(time.monotonic() < deadline, f"no {method} within {seconds} s")
            self.ws.settimeout(max(0.05, deadline - time.monotonic()))
            try:
                self.events.append(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                pass
            finally:
                self.ws.settimeout(30)

    def eval(self, expression):
        """The expression's value, by value; never counts as a user gesture."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True, userGesture=False)
        if "exceptionDetails" in result:
            raise Failure(f"{expression}: {result['exceptionDetails'].get('exception', result['exceptionDetails'])}")
        return result["result"].get("value")

    def wait_for(self, expression, seconds, what):
        """Polls until the expression is truthy: a guard against hanging, not
        a measure of speed. Returns its last value."""
        deadline = time.monotonic() + seconds
        while True:
            try:
                value = self.eval(expression)
            except Failure as error:  # the page may be loading anew
                value, last_error = None, error
            else:
                last_error = None
            if value:
                return value
            check(time.monotonic() < deadline,
                  f"{what} (not within {seconds} s){'; ' + str(last_error) if last_error else ''}")
            time.sleep(0.05)

    def key(self, name):
        code, key, dom_code, text = KEYS[name]
        common = {"windowsVirtualKeyCode": code, "nativeVirtualKeyCode": code, "key": key, "code": dom_code}
        self.call("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown", text=text, **common)
        self.call("Input.dispatchKeyEvent", type="keyUp", **common)

    def click(self, selector):
        box = self.eval(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                        ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)

    def screenshot(self, path):
        data = base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
        with open(path, "wb") as f:
            f.write(data)
        return data

    def console_lines(self):
        """What the page logged and threw, for a failure's report."""
        lines = []
        for e in self.events:
            if e.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"]))
            elif e.get("method") == "Runtime.exceptionThrown":
                d = e["params"]["exceptionDetails"]
                lines.append("exception: " + str(d.get("exception", {}).get("description", d.get("text"))))
        return lines
