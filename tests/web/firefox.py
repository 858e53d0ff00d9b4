"""Headless Firefox ESR driven over WebDriver BiDi with raw calls: the page's
driver (browser.Driver) for Firefox.

The page runs in a tab made over BiDi: the window's first tab keeps the
focus in the address bar, where full screen is refused. There is no sound
card: the profile sets Firefox's mock audio backend, without which an audio
context never leaves "suspended"; its clock runs a little slower than the
wall's under load. Every media.autoplay preference stays at its default, so
that a key press is the page's only gesture.
"""
import base64
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time

import websocket

from browser import Driver, Failure, Skip

FIREFOX = "/usr/bin/firefox-esr"

# WebDriver key values of the keys the tests press.
KEYS = {"Enter": "\ue006", "Escape": "\ue00c", "Down": "\ue015", "Space": " ", "Tab": "\ue004", "A": "a"}

# A quiet start: a blank page, no first-run, update, telemetry or study
# traffic, no crash-resume; sound through the mock backend; full screen at once.
PREFS = {
    "browser.startup.page": 0,
    "browser.startup.homepage": "about:blank",
    "browser.newtabpage.enabled": False,
    "browser.aboutwelcome.enabled": False,
    "startup.homepage_welcome_url": "",
    "startup.homepage_welcome_url.additional": "",
    "startup.homepage_override_url": "",
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.shell.checkDefaultBrowser": False,
    "browser.sessionstore.resume_from_crash": False,
    "browser.tabs.warnOnClose": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.unified": False,
    "app.shield.optoutstudies.enabled": False,
    "app.normandy.enabled": False,
    "app.update.auto": False,
    "app.update.enabled": False,
    "extensions.update.enabled": False,
    "browser.search.update": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "media.cubeb.force_mock_context": True,
    "full-screen-api.transition-duration.enter": "0 0",
    "full-screen-api.transition-duration.leave": "0 0",
    "full-screen-api.warning.timeout": 0,
}


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _value(remote):
    """A BiDi RemoteValue as Python data."""
    kind, value = remote.get("type"), remote.get("value")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        return {"NaN": float("nan"), "Infinity": float("inf"), "-Infinity": float("-inf"),
                "-0": 0.0}.get(value, value) if isinstance(value, str) else value
    if kind in ("string", "boolean", "bigint"):
        return value
    if kind == "array":
        return [_value(v) for v in value]
    if kind == "object":
        return {k if isinstance(k, str) else str(_value(k)): _value(v) for k, v in value}
    return None  # functions, nodes and the like: the tests read only data


class Firefox(Driver):
    name = "firefox"
    # The mock backend's clock runs slow under load: 0.82 of the wall's at a
    # load of 9 on 2 cores, 0.92 at 7. The music keeps to the page's clock.
    audio_clock_tolerance = 0.25
    # The music skips ahead to the page's clock when it falls a tenth of a
    # second behind; the 1.5 s queued by then plays slow too.
    music_trails = 0.1 / 0.75 + 1.5 * 0.25

    def __init__(self, width=1280, height=800):
        if not os.access(FIREFOX, os.X_OK):
            raise Skip(f"{FIREFOX} is not installed (apt-get install firefox-esr)")
        self.home = tempfile.mkdtemp(prefix="kx52-firefox-")
        profile = os.path.join(self.home, "profile")
        os.makedirs(profile)
        with open(os.path.join(profile, "user.js"), "w") as f:
            for name, value in PREFS.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        port = _free_port()
        # Headless, the screen is as large as the window: full screen keeps its size.
        env = dict(os.environ, HOME=self.home, MOZ_CRASHREPORTER_DISABLE="1",
                   MOZ_HEADLESS_WIDTH=str(width), MOZ_HEADLESS_HEIGHT=str(height),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"))
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        self.log = open(os.path.join(self.home, "firefox.log"), "w+")
        self.proc = subprocess.Popen(
            [FIREFOX, "--headless", "--no-remote", "--profile", profile, "--remote-debugging-port", str(port),
             "--width", str(width), "--height", str(height)],
            stdout=self.log, stderr=subprocess.STDOUT, env=env, start_new_session=True)
        self.next_id = 0
        self.events = []
        self.context = self.other_tab = None
        try:
            self.ws = websocket.create_connection(self._session_socket(), timeout=60, suppress_origin=True)
            self.call("session.new", capabilities={"alwaysMatch": {"acceptInsecureCerts": True}})
            self.call("session.subscribe", events=["log.entryAdded"])
            self.context = self.call("browsingContext.create", type="tab")["context"]
        except BaseException:
            self.close()
            raise

    def _session_socket(self):
        deadline = time.monotonic() + 60
        while True:
            self.log.seek(0)
            found = re.search(r"WebDriver BiDi listening on (ws://\S+)", self.log.read())
            if found:
                return found.group(1).rstrip("/") + "/session"
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.log.seek(0)
                raise Failure("firefox did not start:\n" + self.log.read()[-2000:])
            time.sleep(0.1)

    def close(self):
        if getattr(self, "ws", None):
            try:
                self.ws.settimeout(5)
                self.call("browser.close")
            except Exception:  # it may be what failed
                pass
            self.ws.close()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.terminate()
        try:  # its content processes are in the session it started
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()
        self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if message.get("type") == "error":
                    raise Failure(f"{method}: {message.get('error')}: {message.get('message')}")
                return message["result"]
            self.events.append(message)

    def open(self, url, before=None):
        if before:
            self.call("script.addPreloadScript", functionDeclaration=f"() => {{ {before} }}",
                      contexts=[self.context])
        self.events.clear()
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def eval(self, expression):
        result = self.call("script.evaluate", expression=expression, target={"context": self.context},
                           awaitPromise=True, userActivation=False, resultOwnership="none")
        if result.get("type") == "exception":
            details = result["exceptionDetails"]
            raise Failure(f"{expression}: {details.get('text')}")
        return _value(result["result"])

    def _actions(self, source):
        self.call("input.performActions", context=self.context, actions=[source])

    def key(self, name):
        value = KEYS[name]
        self._actions({"type": "key", "id": "keyboard",
                       "actions": [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]})

    def _pointer(self, kind, x, y):
        self._actions({"type": "pointer", "id": kind, "parameters": {"pointerType": kind},
                       "actions": [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"},
                                   {"type": "pointerDown", "button": 0},
                                   {"type": "pointerUp", "button": 0}]})

    def click(self, x, y):
        self._pointer("mouse", x, y)

    def tap(self, x, y):
        self._pointer("touch", x, y)

    def screenshot(self):
        data = self.call("browsingContext.captureScreenshot", context=self.context, origin="viewport")["data"]
        return base64.b64decode(data)

    def viewport(self, width, height, touch=False):
        # Firefox has no touch emulation over BiDi; its touch pointer actions
        # work without it. A phone's screen is denser than a desktop's.
        size = None if width is None else {"width": width, "height": height}
        self.call("browsingContext.setViewport", context=self.context, viewport=size,
                  devicePixelRatio=(2 if touch else None) if width is not None else None)

    def back(self):
        self.call("browsingContext.traverseHistory", context=self.context, delta=-1)

    def hide(self):
        self.other_tab = self.call("browsingContext.create", type="tab")["context"]
        self.call("browsingContext.activate", context=self.other_tab)

    def show(self):
        self.call("browsingContext.activate", context=self.context)
        if self.other_tab:
            self.call("browsingContext.close", context=self.other_tab)
            self.other_tab = None

    def console_lines(self):
        return [f"{e['params'].get('level')}: {e['params'].get('text')}"
                for e in self.events if e.get("method") == "log.entryAdded"]
