#!/usr/bin/python3
"""The show's web page in headless Chromium, as a person uses it: keys sent
as real key presses, the page's state read from window.kx52Page, the picture
read from screenshots.

    page_test.py SITE_DIR OUT_DIR SCENARIO [LINUX_KX52]

SCENARIO is one of the functions named in SCENARIOS; LINUX_KX52, the Linux
program, says what the desktop prints for the music's faults. Screenshots
are saved in OUT_DIR/SCENARIO/. Exits 77 (skipped) when chromium, sox or the
web build is missing.
"""
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import SKIP, Browser, Failure, Site, Skip, check  # noqa: E402
import png  # noqa: E402

RATE = 44100  # the music's frames a second
LINUX_KX52 = None  # the Linux program, when given

# The desktop program's line for music it cannot play; the folders differ
# between a desktop and the page, the words do not.
MUSIC_LINE = r"kx52: cannot play the music: kx52\.ogg in \S+: {reason} \(looked in [^)]+\)"
REASONS = {
    "missing": "No such file or directory",
    "broken": "it is not an Ogg Vorbis file, or it is damaged",
}

# Sine tones made by sox and the levels they give (a peak of 1 is 128):
# the quiet one stays under a loud frame's 36, the loud one over it.
QUIET_TONE, QUIET = ["synth", "30", "sine", "440", "vol", "0.15"], (15, 24)
LOUD_TONE, LOUD = ["synth", "30", "sine", "440", "vol", "0.6"], (70, 82)

STATE = ("({phase: kx52Page.phase, end: kx52Page.end, frames: kx52Page.frames, "
         "audio: kx52Page.audio(), clock: performance.now()})")
SHOW_STATE = STATE[:-2] + ", signals: kx52Page.signals()})"


def desktop_line(kind, music):
    """The Linux program's line for the same fault, or None when it is not
    built. A lone copy, so that it finds no music of the build tree's; no
    display, so that its dialog does not wait."""
    if not LINUX_KX52 or not os.access(LINUX_KX52, os.X_OK):
        return None
    folder = tempfile.mkdtemp(prefix="kx52-linux-")
    try:
        lone, here = os.path.join(folder, "lone"), os.path.join(folder, "here")
        os.makedirs(lone)
        os.makedirs(here)
        shutil.copy(LINUX_KX52, os.path.join(lone, "kx52"))
        if isinstance(music, bytes):
            open(os.path.join(here, "kx52.ogg"), "wb").write(music)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        err = os.path.join(folder, "stderr")
        with open(err, "w") as f:
            proc = subprocess.Popen([os.path.join(lone, "kx52")], cwd=here, env=env,
                                    stdout=subprocess.DEVNULL, stderr=f)
        try:
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and "cannot play the music" not in open(err).read():
                time.sleep(0.1)
        finally:
            proc.kill()
            proc.wait()
        lines = [line for line in open(err).read().splitlines() if line.startswith("kx52: cannot play the music")]
        check(lines, f"the Linux program {LINUX_KX52} printed no line about the music")
        return lines[0]
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def make_music(folder, name, synth):
    """A 30 s Ogg Vorbis file made by sox, without dither (dither would make
    silence not silent)."""
    if not shutil.which("sox"):
        raise Skip("sox is not installed (apt-get install sox)")
    path = os.path.join(folder, name)
    subprocess.run(["sox", "-D", "-n", "-r", str(RATE), "-c", "2", path] + synth, check=True)
    return path


def open_page(b, site):
    b.open(site.url)
    b.wait_for("window.kx52Page && kx52Page.phase === 'dialog'", 30, "the set-up dialog did not come up")


def start_show(b):
    """OK with Enter, the sound's user gesture; the show must then run, its
    audio context with it."""
    b.key("Enter")
    b.wait_for("kx52Page.phase === 'show' && kx52Page.frames > 0", 10, "no frame after OK")
    b.wait_for("kx52Page.audio().state === 'running'", 5, "the audio context is not running after OK")


def end_with_escape(b, out):
    b.key("Escape")
    b.wait_for("kx52Page.phase === 'ended'", 5, "Escape did not end the show")
    s = b.eval(STATE)
    check(s["end"] == {"how": "escape", "code": 0}, f"the end after Escape is {s['end']}, expected escape, code 0")
    b.wait_for("kx52Page.audio().state !== 'running'", 5, "the audio context still runs after the end")
    time.sleep(0.5)
    check(b.eval("kx52Page.frames") == s["frames"], "frames were still presented after the end")
    expect_ended_panel(b, "escape", 0)
    b.screenshot(os.path.join(out, "ended.png"))


def expect_ended_panel(b, how, code):
    text = b.eval("(() => { const e = document.querySelector('#ended');"
                  " return e && e.getClientRects().length ? e.innerText : null; })()")
    check(text is not None, "the ended panel #ended is not shown")
    says_code = re.search(rf"(?<!\d){code}(?!\d)", text)
    check(how in text.lower() and says_code, f"the ended panel does not say '{how}' and code {code}: {text!r}")
    check(b.eval("!!document.querySelector('#again')"), "the ended panel has no #again button")


def uncheck(b, name, out):
    """Unchecks one box of the set-up dialog as a person would: Tab to it,
    Space."""
    for _ in range(6):
        if b.eval("document.activeElement && document.activeElement.id") == name:
            break
        b.key("Tab")
    check(b.eval("document.activeElement.id") == name, f"Tab never reached the {name} box")
    b.key("Space")
    boxes = b.eval("({sound: document.querySelector('#sound').checked,"
                   " fullscreen: document.querySelector('#fullscreen').checked})")
    expected = {"sound": True, "fullscreen": True, name: False}
    check(boxes == expected, f"after Space on {name} the boxes are {boxes}, expected {expected}")
    b.screenshot(os.path.join(out, f"dialog-{name}-off.png"))


def expect_fullscreen(b, wanted):
    got = b.eval("!!document.fullscreenElement")
    check(got == wanted, f"full screen is {'on' if got else 'off'} after OK, expected {'on' if wanted else 'off'}")


def watch_signals(b, seconds):
    """The page's state every 0.1 s for `seconds`."""
    samples, deadline = [], time.monotonic() + seconds
    while time.monotonic() < deadline:
        samples.append(b.eval(SHOW_STATE))
        time.sleep(0.1)
    return samples


def expect_signals_follow(samples, levels, what):
    """The signals come from what the audio context plays: the music's frame
    moves with the audio clock, the audio clock with the page's clock, and
    the elapsed time with both; every level lies in `levels` (lowest,
    highest), and unless that is (0, 0) the music is heard somewhere."""
    first, last = samples[0], samples[-1]
    for s in samples:
        check(s["phase"] == "show", f"{what}: the show ended ({s['end']}) while it was watched")
    wall = (last["clock"] - first["clock"]) / 1000
    played = last["audio"]["time"] - first["audio"]["time"]
    heard = (last["signals"]["heardFrame"] - first["signals"]["heardFrame"]) / RATE
    elapsed = (last["signals"]["elapsed"] - first["signals"]["elapsed"]) / 1000
    check(abs(played - wall) <= 0.1 * wall, f"{what}: audio time moved {played:.2f} s in {wall:.2f} s")
    check(abs(heard - played) <= 0.15 + 0.05 * played,
          f"{what}: the analysed music moved {heard:.2f} s while {played:.2f} s were played")
    check(abs(elapsed - wall) <= 0.15 + 0.05 * wall, f"{what}: elapsed moved {elapsed:.2f} s in {wall:.2f} s")
    # Where in the music the analysis is, against how long the show has run:
    # the context's start after OK varies with the machine's load (0.39 s
    # seen at a load of 15 on 2 cores); analysing the music queued ahead
    # instead of what is heard would be 1.5 s off.
    lag = last["signals"]["elapsed"] / 1000 - last["signals"]["heardFrame"] / RATE
    check(abs(lag) <= 0.6, f"{what}: the analysed music is {lag:.2f} s away from the show's elapsed time")
    check(last["frames"] > first["frames"], f"{what}: no frame presented in {wall:.2f} s")
    seen = sorted(s["signals"]["level"] for s in samples)
    low, high = levels
    check(low <= seen[0] and seen[-1] <= high, f"{what}: levels {seen[0]} to {seen[-1]}, expected {low} to {high}")
    if high == 0:
        check(all(s["signals"]["spectrumSum"] == 0 for s in samples), f"{what}: a spectrum in silence")
    else:
        check(seen[-1] > 0, f"{what}: the level stayed 0")
        check(any(s["signals"]["spectrumSum"] > 0 for s in samples), f"{what}: no spectrum from the music")
    return seen[0], seen[-1]


def view(b, path):
    """A full screenshot saved to `path`, and the whole window shrunk to 320
    pixels wide, as rows of pixels."""
    b.screenshot(path)
    width, height = b.eval("[innerWidth, innerHeight]")
    data = b.call("Page.captureScreenshot", format="png",
                  clip={"x": 0, "y": 0, "width": width, "height": height, "scale": 320 / width})
    return png.read_rgb(base64.b64decode(data["data"]))


def picture_box(rows, what):
    """Where the picture is in the window, as seen: the lit pixels' box. It
    must be 4:3, centred, and as large as the window allows (the bars are
    the page's black)."""
    box = png.lit_box(rows)
    check(box is not None, f"{what}: the window is black")
    x0, y0, x1, y1 = box
    width, height = len(rows[0]), len(rows)
    shown = f"{x1 - x0}x{y1 - y0} at {x0},{y0} in {width}x{height}"
    # A pixel here is 1/320 of the window's width: allow two at each edge.
    check(abs((x1 - x0) / (y1 - y0) - 4 / 3) <= 0.03, f"{what}: the picture is {shown}, not 4:3")
    check(abs(x0 - (width - x1)) <= 2 and abs(y0 - (height - y1)) <= 2, f"{what}: the picture {shown} is off centre")
    check(x1 - x0 >= width - 2 or y1 - y0 >= height - 2, f"{what}: the picture {shown} does not fill the window")
    return box


# --- scenarios ---------------------------------------------------------------

def cancel(b, site, out):
    """The dialog as the desktop's: title, both boxes checked; Escape cancels
    with no show and no sound; "Start again" brings the dialog back."""
    open_page(b, site)
    dialog = b.eval("""(() => {
        const box = id => { const e = document.querySelector(id);
            return e && {type: e.type, checked: e.checked,
                         label: e.labels && e.labels.length ? e.labels[0].textContent.trim() : null}; };
        const setup = document.querySelector('#setup'), ok = document.querySelector('#ok');
        return {shown: !!setup && setup.getClientRects().length > 0, text: setup && setup.innerText,
                sound: box('#sound'), fullscreen: box('#fullscreen'), ok: ok && ok.textContent.trim()}; })()""")
    b.screenshot(os.path.join(out, "dialog.png"))
    check(dialog["shown"], "#setup is not shown")
    check("vt_s" in dialog["text"], f"the dialog's title is not vt_s: {dialog['text']!r}")
    for name in ("sound", "fullscreen"):
        check(dialog[name] == {"type": "checkbox", "checked": True, "label": name},
              f"#{name} is {dialog[name]}, expected a checked box labelled {name}")
    check(dialog["ok"] == "OK", f"#ok says {dialog['ok']!r}")

    b.key("Escape")
    b.wait_for("kx52Page.phase === 'ended'", 5, "Escape did not end the page at the dialog")
    s = b.eval(STATE)
    check(s["end"] == {"how": "cancelled", "code": 1}, f"the end is {s['end']}, expected cancelled, code 1")
    time.sleep(0.5)
    s = b.eval(STATE)
    check(s["frames"] == 0, f"{s['frames']} frames presented after cancelling")
    check(s["audio"]["state"] != "running", f"the audio context is {s['audio']['state']} after cancelling")
    expect_ended_panel(b, "cancelled", 1)
    b.screenshot(os.path.join(out, "ended.png"))

    b.eval("window.kx52BeforeAgain = true")
    b.click("#again")
    b.wait_for("!window.kx52BeforeAgain && window.kx52Page && kx52Page.phase === 'dialog'", 30,
               "Start again did not bring the set-up dialog back")
    check(b.eval("kx52Page.end") is None, "the page starts again with an end already set")


def show(b, site, out):
    """Enter starts the show in full screen: the picture, the sound and the
    signals, at two window sizes; Escape ends it."""
    open_page(b, site)
    start_show(b)
    expect_fullscreen(b, True)
    samples = watch_signals(b, 3)
    check(samples[-1]["end"] is None, "the Enter that pressed OK reached the show and ended it")
    expect_signals_follow(samples, (0, 450), "the first seconds")
    while samples[-1]["signals"]["elapsed"] < 10000:
        samples += watch_signals(b, 0.5)
    low, high = expect_signals_follow(samples, (0, 450), "the first 10 s")
    print(f"show: levels {low} to {high} in the first 10 s")

    first = view(b, os.path.join(out, "show-10s.png"))
    box = picture_box(first, "at 10 s")
    time.sleep(0.5)
    second = view(b, os.path.join(out, "show-10.5s.png"))
    first, second = png.crop(first, box), png.crop(second, box)
    lit = png.mean_brightness(first)
    moved = png.differing_share(first, second)
    print(f"show at 10 s: picture {box}, mean brightness {lit:.1f} of 255, {100 * moved:.1f}% of pixels moved in 0.5 s")
    check(lit >= 25, f"the picture at 10 s is nearly black (mean brightness {lit:.1f})")
    check(moved >= 0.05, f"the picture hardly moves: {100 * moved:.1f}% of pixels changed in 0.5 s")

    # A tall, narrow window: bars above and below.
    b.call("Emulation.setDeviceMetricsOverride", width=600, height=900, deviceScaleFactor=1, mobile=False)
    time.sleep(0.5)
    picture_box(view(b, os.path.join(out, "show-600x900.png")), "in a 600x900 window")
    b.call("Emulation.clearDeviceMetricsOverride")
    end_with_escape(b, out)


def cards(b, site, out):
    """Quiet music (no loud frame sets the card selector): each Down steps it
    0 -> 2 -> 1 -> 0. In a window: "fullscreen" unchecked."""
    open_page(b, site)
    uncheck(b, "fullscreen", out)
    start_show(b)
    expect_fullscreen(b, False)
    samples = watch_signals(b, 1.5)
    expect_signals_follow(samples, QUIET, "quiet music")
    check(samples[-1]["signals"]["cardSelector"] == 0,
          f"the card selector starts at {samples[-1]['signals']['cardSelector']}, expected 0")
    for expected in (2, 1, 0):
        b.key("Down")
        b.wait_for(f"kx52Page.signals().cardSelector === {expected}", 3, f"Down did not step the card to {expected}")
        time.sleep(0.3)
        got = b.eval(SHOW_STATE)
        check(got["signals"]["cardSelector"] == expected and got["phase"] == "show",
              f"after Down the card selector is {got['signals']['cardSelector']} in phase {got['phase']}")
    end_with_escape(b, out)


def silence(b, site, out):
    """Silent music: the show runs on the signals of silence, the music's
    clock still moving."""
    open_page(b, site)
    start_show(b)
    expect_signals_follow(watch_signals(b, 3), (0, 0), "silent music")
    end_with_escape(b, out)


def mute(b, site, out):
    """"sound" unchecked from the keyboard: muted, the signals still from
    the music, a loud tone."""
    open_page(b, site)
    uncheck(b, "sound", out)
    start_show(b)
    samples = watch_signals(b, 3)
    check(all(s["audio"]["muted"] for s in samples), "the sound is not muted")
    expect_signals_follow(samples, LOUD, "muted music")
    end_with_escape(b, out)


def no_audio(b, site, out):
    """A browser without Web Audio: the desktop's error box for a sound
    system that cannot start, as a page dialog that Enter answers before
    the set-up dialog; then the show goes on without sound."""
    b.open(site.url, before="delete window.AudioContext; delete window.webkitAudioContext;")
    b.wait_for("window.kx52Page && kx52Page.phase === 'dialog'", 30, "the set-up dialog did not come up")
    box = b.wait_for("""(() => { const box = document.querySelector('#messages .dialog');
        return box && box.getClientRects().length && {text: box.innerText,
            ok: !!box.querySelector('button') && box.querySelector('button').textContent.trim()}; })()""",
                     5, "no message box in #messages")
    b.screenshot(os.path.join(out, "box.png"))
    messages = b.eval("kx52Page.messages")
    box_line = re.compile(r"Error: Can't initialize digital sound system\n\(error code: -?\d+\)")
    check(any(box_line.fullmatch(m) for m in messages), f"no sound system error among the messages {messages}")
    check("Can't initialize digital sound system" in box["text"] and box["ok"] == "OK",
          f"the box shows {box}, not the error and an OK button")
    b.key("Enter")
    b.wait_for("!document.querySelector('#messages .dialog')", 3, "Enter did not dismiss the box")
    time.sleep(0.3)
    check(b.eval("kx52Page.phase") == "dialog", "the Enter that answered the box also answered the set-up dialog")
    b.key("Enter")
    b.wait_for("kx52Page.phase === 'show' && kx52Page.frames > 0", 10, "no show after OK")
    samples = watch_signals(b, 2)
    check(samples[-1]["frames"] - samples[0]["frames"] >= 30,
          f"only {samples[-1]['frames'] - samples[0]['frames']} frames in 2 s without sound")
    check(all(s["phase"] == "show" for s in samples), "the show without sound ended")
    end_with_escape(b, out)


def music_fault(kind):
    def scenario(b, site, out):
        """The desktop's line for music it cannot play, in the page; the show
        goes on, on the signals of silence."""
        open_page(b, site)
        pattern = re.compile(MUSIC_LINE.format(reason=re.escape(REASONS[kind])))
        messages = b.eval("kx52Page.messages")
        lines = [m for m in messages if pattern.fullmatch(m)]
        check(len(lines) == 1, f"expected one line like {pattern.pattern}, the page's messages are {messages}")
        print(f"{kind} music, the page:  {lines[0]}")
        # The folders are each program's own; the words around them match.
        desktop = desktop_line(kind, SCENARIOS["music_" + kind][1])
        if desktop is None:
            print(f"(no Linux program at {LINUX_KX52}: compared with its line's form only)")
        else:
            print(f"{kind} music, Linux:     {desktop}")
            check(pattern.fullmatch(desktop), f"the Linux program's line differs in its words: {desktop}")
        check(lines[0] in b.eval("document.body.innerText"), "the line is not shown in the page")
        b.screenshot(os.path.join(out, "message.png"))
        # Enter answers any page message box first, then the dialog.
        for _ in range(3):
            if b.eval("kx52Page.phase") != "dialog":
                break
            b.key("Enter")
            time.sleep(0.3)
        b.wait_for("kx52Page.phase === 'show' && kx52Page.frames > 0", 10, "no show after OK")
        samples = watch_signals(b, 2)
        check(samples[-1]["frames"] - samples[0]["frames"] >= 30,
              f"only {samples[-1]['frames'] - samples[0]['frames']} frames in 2 s without music")
        check(all(s["signals"]["level"] == 0 and s["phase"] == "show" for s in samples),
              "the show without music has a level or ended")
        end_with_escape(b, out)
    return scenario


# scenario: (run, music) where music is None (the site's own), "drop", or a
# sox synth to make the file with.
SCENARIOS = {
    "cancel": (cancel, None),
    "show": (show, None),
    "cards": (cards, QUIET_TONE),
    "silence": (silence, ["trim", "0", "30"]),
    "mute": (mute, LOUD_TONE),
    "no_audio": (no_audio, None),
    "music_missing": (music_fault("missing"), "drop"),
    "music_broken": (music_fault("broken"), b"not music\n"),
}


def main():
    site_dir, out_root, name = sys.argv[1:4]
    global LINUX_KX52
    LINUX_KX52 = sys.argv[4] if len(sys.argv) > 4 else None
    run, music = SCENARIOS[name]
    out = os.path.join(out_root, name)
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="kx52-webtest-")
    site = b = None
    try:
        if isinstance(music, list):
            site = Site(site_dir, music=make_music(work, "music.ogg", music))
        elif isinstance(music, bytes):
            path = os.path.join(work, "broken.ogg")
            open(path, "wb").write(music)
            site = Site(site_dir, music=path)
        else:
            site = Site(site_dir, drop_music=music == "drop")
            if music is None:
                check(os.path.isfile(os.path.join(site.dir, "kx52.ogg")), "the site has no kx52.ogg")
        b = Browser()
        run(b, site, out)
        print(f"{name}: passed; screenshots in {out}")
        return 0
    except Skip as e:
        print(f"SKIP: {e}")
        return SKIP
    except Failure as e:
        print(f"FAIL: {name}: {e}; screenshots in {out}", file=sys.stderr)
        if b is not None:
            try:
                b.screenshot(os.path.join(out, "failure.png"))
                print("page messages:", b.eval("window.kx52Page && kx52Page.messages"), file=sys.stderr)
            except Exception as more:  # the page may be what failed
                print(f"(no state from the page: {more})", file=sys.stderr)
            for line in b.console_lines()[-30:]:
                print("console:", line, file=sys.stderr)
        return 1
    finally:
        if b is not None:
            b.close()
        if site is not None:
            site.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
