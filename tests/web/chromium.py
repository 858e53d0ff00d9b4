"""Headless Chromium driven over the DevTools protocol with raw calls: the
page's driver (browser.Driver) for Chromium."""
import base64
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
import urllib.request

import websocket

from browser import Driver, Failure, Skip, check

CHROMIUM = "/usr/bin/chromium"

# Windows virtual-key codes and DOM names of the keys the tests press.
KEYS = {
    "Enter": (13, "Enter", "Enter", "\r"),
    "Escape": (27, "Escape", "Escape", ""),
    "Down": (40, "ArrowDown", "ArrowDown", ""),
    "Space": (32, " ", "Space", " "),
    "Tab": (9, "Tab", "Tab", ""),
    "A": (65, "a", "KeyA", "a"),
}


class Chromium(Driver):
    name = "chromium"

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
        self.other_tab = None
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
                self.target = pages[0]["id"]
                return pages[0]["webSocketDebuggerUrl"]
            check(time.monotonic() < deadline, "chromium opened no page")
            time.sleep(0.05)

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
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True, userGesture=False)
        if "exceptionDetails" in result:
            raise Failure(f"{expression}: {result['exceptionDetails'].get('exception', result['exceptionDetails'])}")
        return result["result"].get("value")

    def key(self, name):
        code, key, dom_code, text = KEYS[name]
        common = {"windowsVirtualKeyCode": code, "nativeVirtualKeyCode": code, "key": key, "code": dom_code}
        self.call("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown", text=text, **common)
        self.call("Input.dispatchKeyEvent", type="keyUp", **common)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def tap(self, x, y):
        # Needs the touch emulation that viewport(..., touch=True) turns on.
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def screenshot(self):
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])

    def viewport(self, width, height, touch=False):
        if width is None:
            self.call("Emulation.clearDeviceMetricsOverride")
            self.call("Emulation.setTouchEmulationEnabled", enabled=False)
            return
        # A phone: its viewport tag applies, and it has a touch screen and no mouse.
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=2 if touch else 1, mobile=touch)
        self.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5)

    def back(self):
        history = self.call("Page.getNavigationHistory")
        check(history["currentIndex"] > 0, "the page left no history entry to go back to")
        self.call("Page.navigateToHistoryEntry", entryId=history["entries"][history["currentIndex"] - 1]["id"])

    def hide(self):
        self.other_tab = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.call("Target.activateTarget", targetId=self.other_tab)

    def show(self):
        self.call("Target.activateTarget", targetId=self.target)
        self.call("Page.bringToFront")
        if self.other_tab:
            self.call("Target.closeTarget", targetId=self.other_tab)
            self.other_tab = None

    def console_lines(self):
        lines = []
        for e in self.events:
            if e.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"]))
            elif e.get("method") == "Runtime.exceptionThrown":
                d = e["params"]["exceptionDetails"]
                lines.append("exception: " + str(d.get("exception", {}).get("description", d.get("text"))))
        return lines
