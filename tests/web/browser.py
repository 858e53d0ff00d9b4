"""What the page's tests ask of a browser, whichever it is: a private copy of
the web site served on 127.0.0.1, and the small driver interface that
chromium.py (the DevTools protocol) and firefox.py (WebDriver BiDi)
implement, so that one list of scenarios runs in both.

Keys and taps are sent as the browser's own input, which the page takes as a
real user gesture; nothing here marks the page as activated any other way, so
a sound that starts proves that the page's own gesture handling works.
"""
import functools
import json
import http.server
import os
import shutil
import tempfile
import threading
import time

import png

SKIP = 77  # ctest's SKIP_RETURN_CODE
SMALL_WIDTH = 320  # screenshots are measured at this width: a pixel is 1/320 of the viewport


class Skip(Exception):
    """A precondition of the test is missing: the test is skipped, not failed."""


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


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


class Driver:
    """One headless browser showing one page. Use as a context manager: the
    browser, its processes and its profile go at the end.

    Each browser implements:
      open(url, before=None)   load the page; `before`, a script, runs ahead of the page's own
      eval(expression)         the expression's value (promises awaited); never a user gesture
      key(name)                a key press and release: a name of KEYS
      click(x, y), tap(x, y)   a mouse click, a finger's tap, at a point of the viewport (CSS pixels)
      screenshot()             the viewport as PNG bytes
      viewport(w, h, touch)    the page's size in CSS pixels, as a phone's when touch; None: the window's own
      back()                   the browser's Back
      hide(), show()           another tab brought to the front, then this one again
      console_lines()          what the page logged and threw, for a failure's report
      close()
    and says, as `audio_clock_tolerance`, how far its audio clock may stray
    from the page's, and as `music_trails`, how far behind the page's clock
    (seconds) the music heard may fall before it catches up.
    """

    name = "?"
    # How far the audio context's clock may stray from the page's, as a share.
    audio_clock_tolerance = 0.1
    music_trails = 0.0

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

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

    def centre_of(self, selector):
        """The middle of an element's box, in CSS pixels of the viewport."""
        return self.eval(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                         ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")

    def click_on(self, selector):
        self.click(*self.centre_of(selector))

    def tap_on(self, selector):
        self.tap(*self.centre_of(selector))

    def save_screenshot(self, path):
        data = self.screenshot()
        with open(path, "wb") as f:
            f.write(data)
        return data

    @staticmethod
    def small_rows(data, width=SMALL_WIDTH):
        """A screenshot's rows of pixels, the whole viewport shrunk to
        `width` pixels wide."""
        return png.shrunk_rows(data, width)


def launch(name, width=1280, height=800):
    """A headless browser by name: "chromium" or "firefox"."""
    if name == "chromium":
        from chromium import Chromium
        return Chromium(width, height)
    if name == "firefox":
        from firefox import Firefox
        return Firefox(width, height)
    raise ValueError(f"no browser called {name}")
