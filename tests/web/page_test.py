#!/usr/bin/python3
"""The show's web page in a headless browser, as a person uses it: keys and
taps sent as the browser's own input, the page's state read from
window.kx52Page, the picture read from screenshots. One list of scenarios
for every browser (browser.Driver).

    page_test.py BROWSER SITE_DIR OUT_DIR SCENARIO [LINUX_KX52]

BROWSER is chromium or firefox; SCENARIO is one of the names in SCENARIOS;
LINUX_KX52, the Linux program, says what the desktop prints for the music's
faults. Screenshots are saved in OUT_DIR/BROWSER/SCENARIO/. Exits 77
(skipped) when the browser, sox or the web build is missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import SKIP, Failure, Site, Skip, check, launch  # noqa: E402
import png  # noqa: E402

RATE = 44100  # the music's frames a second
LINUX_KX52 = None  # the Linux program, when given
AUDIO_CLOCK_TOLERANCE = 0.1  # the browser's (Driver.audio_clock_tolerance)
MUSIC_TRAILS = 0.0  # the browser's (Driver.music_trails)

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
    b.save_screenshot(os.path.join(out, "ended.png"))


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
    b.save_screenshot(os.path.join(out, f"dialog-{name}-off.png"))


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
    """The signals come from what the audio context plays: the audio clock
    moves with the page's clock (within the browser's audio_clock_tolerance
    of it), the music's
    frame and the elapsed time with the page's clock; every level lies in
    `levels` (lowest, highest), and unless that is (0, 0) the music is heard
    somewhere."""
    first, last = samples[0], samples[-1]
    for s in samples:
        check(s["phase"] == "show", f"{what}: the show ended ({s['end']}) while it was watched")
    wall = (last["clock"] - first["clock"]) / 1000
    played = last["audio"]["time"] - first["audio"]["time"]
    heard = (last["signals"]["heardFrame"] - first["signals"]["heardFrame"]) / RATE
    elapsed = (last["signals"]["elapsed"] - first["signals"]["elapsed"]) / 1000
    check(abs(played - wall) <= AUDIO_CLOCK_TOLERANCE * wall, f"{what}: audio time moved {played:.2f} s in {wall:.2f} s")
    check(abs(heard - wall) <= 0.15 + 0.05 * wall + MUSIC_TRAILS,
          f"{what}: the analysed music moved {heard:.2f} s in {wall:.2f} s ({played:.2f} s played)")
    check(abs(elapsed - wall) <= 0.15 + 0.05 * wall, f"{what}: elapsed moved {elapsed:.2f} s in {wall:.2f} s")
    # Where in the music the analysis is, against how long the show has run:
    # the context's start after OK varies with the machine's load (0.39 s
    # seen at a load of 15 on 2 cores); analysing the music queued ahead
    # instead of what is heard would be 1.5 s off.
    lag = last["signals"]["elapsed"] / 1000 - last["signals"]["heardFrame"] / RATE
    check(abs(lag) <= 0.6 + MUSIC_TRAILS, f"{what}: the analysed music is {lag:.2f} s away from the show's elapsed time")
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
    return b.small_rows(b.save_screenshot(path))


def picture_box(rows, what, floor=8):
    """Where the picture is in the window, as seen: the box of the pixels lit
    over `floor`. It must be 4:3, centred, and as large as the window allows
    (the bars are the page's black)."""
    box = png.lit_box(rows, floor)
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
    b.save_screenshot(os.path.join(out, "dialog.png"))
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
    b.save_screenshot(os.path.join(out, "ended.png"))

    b.eval("window.kx52BeforeAgain = true")
    b.click_on("#again")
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

    # Both taken before either is read: reading one takes a while.
    first = b.save_screenshot(os.path.join(out, "show-10s.png"))
    time.sleep(0.5)
    second = b.small_rows(b.save_screenshot(os.path.join(out, "show-10.5s.png")))
    first = b.small_rows(first)
    box = picture_box(first, "at 10 s")
    first, second = png.crop(first, box), png.crop(second, box)
    lit = png.mean_brightness(first)
    moved = png.differing_share(first, second)
    print(f"show at 10 s: picture {box}, mean brightness {lit:.1f} of 255, {100 * moved:.1f}% of pixels moved in 0.5 s")
    # Lit pictures here measured 23.6 to 29.6 (the moment differs a little
    # between browsers); the show with quiet music, 1 s in, measured 4.7 and 4.9.
    check(lit >= 15, f"the picture at 10 s is nearly black (mean brightness {lit:.1f})")
    check(moved >= 0.05, f"the picture hardly moves: {100 * moved:.1f}% of pixels changed in 0.5 s")
    end_with_escape(b, out)


def cards(b, site, out):
    """Quiet music (no loud frame sets the card selector): each Down steps it
    0 -> 2 -> 1 -> 0. In a window: "fullscreen" unchecked; made tall and
    narrow, the picture has bars above and below. (Firefox resizes no page
    in full screen.)"""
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
    b.viewport(600, 900)
    time.sleep(0.5)
    # The quiet music's picture is dark, its darkest still brighter than the bars.
    picture_box(view(b, os.path.join(out, "show-600x900.png")), "in a 600x900 window", floor=2)
    b.viewport(None, None)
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
    b.save_screenshot(os.path.join(out, "box.png"))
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
        b.save_screenshot(os.path.join(out, "message.png"))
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


# --- the tab hidden and shown ----------------------------------------------------

# How long the tab stays behind another. A viewer's is often longer; what
# happens in it is the same after a few seconds: no animation frames, timers
# slowed to one a second, the audio queue running out unless they keep it up.
HIDDEN_SECONDS = 8
# How far the music's place behind the clock may move across the hiding: the
# audio layer lets a context fall a tenth of a second behind the page's clock
# before the music catches up, and its clock also falls behind meanwhile
# (0.156 s measured in Chromium under a load of 11). A queue that ran dry
# and went on where it stopped would be seconds behind.
IN_STEP = 0.2


def hidden(b, site, out):
    """Another tab in front for a while: the show goes on behind it (its
    clock, its passes, its sound); once in front again, within a second the
    picture is where the clock is and the sound in step with it, as before."""
    open_page(b, site)
    start_show(b)
    before = watch_signals(b, 2)
    expect_signals_follow(before, (0, 450), "before the tab was hidden")
    lag_before = lag(before[-1])
    b.hide()
    check(b.eval("document.visibilityState") == "hidden", "the page is not hidden behind the other tab")
    hidden_at = b.eval(SHOW_STATE)
    time.sleep(HIDDEN_SECONDS)
    behind = b.eval(SHOW_STATE)
    check(behind["phase"] == "show", f"the show ended ({behind['end']}) while hidden")
    check(behind["audio"]["state"] == "running", f"the sound is {behind['audio']['state']} while hidden")
    passes = behind["frames"] - hidden_at["frames"]
    print(f"hidden {HIDDEN_SECONDS} s: {passes} passes, audio {behind['audio']['state']}")
    check(passes >= HIDDEN_SECONDS // 2, f"only {passes} passes in {HIDDEN_SECONDS} s hidden: the show's clock stood still")

    b.show()
    shown = time.monotonic()
    b.wait_for("document.visibilityState === 'visible'", 3, "the page is not in front again")
    # Back in step within a second of being shown: the picture's clock moved
    # with the wall's, the music heard where the clock is, as before hiding.
    first = b.wait_for(f"(() => {{ const s = {SHOW_STATE};"
                       f" return s.frames > {behind['frames'] + 2} && s; }})()", 1, "no frame drawn after being shown")
    time.sleep(max(0.0, 1 - (time.monotonic() - shown)))
    back = b.eval(SHOW_STATE)
    wall = (back["clock"] - before[-1]["clock"]) / 1000
    moved = (back["signals"]["elapsed"] - before[-1]["signals"]["elapsed"]) / 1000
    print(f"shown again: elapsed moved {moved:.2f} s in {wall:.2f} s; the music {lag(back):.3f} s behind the"
          f" clock (before hiding {lag_before:.3f} s); first frame {first['frames'] - behind['frames']} passes in")
    check(abs(moved - wall) <= 0.15, f"the show's clock moved {moved:.2f} s in {wall:.2f} s across the hiding")
    check(abs(lag(back) - lag_before) <= IN_STEP + MUSIC_TRAILS,
          f"a second after being shown the music is {lag(back):.3f} s behind the clock, {lag_before:.3f} s before")
    after = watch_signals(b, 2)
    expect_signals_follow(after, (0, 450), "after the tab was shown again")
    check(abs(lag(after[-1]) - lag_before) <= IN_STEP + MUSIC_TRAILS, f"the music drifted to {lag(after[-1]):.3f} s behind the clock")
    end_with_escape(b, out)


# The show's length on its clock, in ms: it ends with the music.
SHOW_MS = 334000
# Before the page's own scripts: a page clock the test can move on, standing
# in for minutes that pass while the tab is behind another.
MOVABLE_CLOCK = """(() => { const now = performance.now.bind(performance); let extra = 0;
    performance.now = () => now() + extra; window.kx52TestWait = (ms) => { extra += ms; }; })();"""


def hidden_end(b, site, out):
    """The music's end comes while the tab is behind another: the show ends
    then, on its clock, not when the tab is next shown; the sound stops. The
    page's clock is moved on to a few seconds before the end instead of
    waiting five minutes."""
    b.open(site.url, before=MOVABLE_CLOCK)
    b.wait_for("window.kx52Page && kx52Page.phase === 'dialog'", 30, "the set-up dialog did not come up")
    start_show(b)
    time.sleep(1)
    b.hide()
    elapsed = b.eval("kx52Page.signals().elapsed")
    b.eval(f"kx52TestWait({SHOW_MS - 4000 - elapsed})")
    moved = time.monotonic()
    b.wait_for("kx52Page.phase === 'ended'", 10, "the show did not end behind the other tab")
    took = time.monotonic() - moved
    s = b.eval("({end: kx52Page.end, elapsed: kx52Page.signals().elapsed, audio: kx52Page.audio(),"
               " hidden: document.hidden})")
    print(f"hidden at the end: ended {took:.2f} s after the clock was 4 s from the end, at {s['elapsed']} ms"
          f" on the show's clock; audio {s['audio']['state']}")
    check(s["hidden"], "the page was in front when the show ended")
    check(s["end"] == {"how": "time", "code": 0}, f"the end is {s['end']}, expected time, code 0")
    check(SHOW_MS < s["elapsed"] <= SHOW_MS + 1500, f"the show ended at {s['elapsed']} ms on its clock, not within"
          f" 1.5 s after {SHOW_MS}")
    check(s["audio"]["state"] != "running", "the sound goes on after the show's end")
    b.show()
    expect_ended_panel(b, "played to its end", 0)


def lag(state):
    """How far, in seconds, the music the signals analyse is behind the show's clock."""
    return state["signals"]["elapsed"] / 1000 - state["signals"]["heardFrame"] / RATE


# --- a phone: taps only --------------------------------------------------------

END_CONTROL = """(() => { const e = document.querySelector('#end-show');
    if (!e || e.hidden || !e.getClientRects().length) return null;
    const r = e.getBoundingClientRect(), s = getComputedStyle(e);
    return {x0: r.left, y0: r.top, x1: r.right, y1: r.bottom, opacity: s.opacity, colour: s.color}; })()"""


def expect_dialog_fits(b, out):
    """The set-up dialog wholly on the screen, its OK and close box large
    enough for a finger to find."""
    got = b.eval("""(() => { const r = e => { const b = document.querySelector(e).getBoundingClientRect();
            return [b.left, b.top, b.right, b.bottom]; };
        return {dialog: r('#setup'), ok: r('#ok'), close: r('#setup .close'), view: [innerWidth, innerHeight]}; })()""")
    b.save_screenshot(os.path.join(out, "dialog.png"))
    width, height = got["view"]
    x0, y0, x1, y1 = got["dialog"]
    check(x0 >= 0 and y0 >= 0 and x1 <= width and y1 <= height,
          f"the dialog {got['dialog']} is not wholly on a {width}x{height} screen")
    for name in ("ok", "close"):
        x0, y0, x1, y1 = got[name]
        check(x1 - x0 >= 20 and y1 - y0 >= 20, f"the dialog's {name} is {x1 - x0:.0f}x{y1 - y0:.0f}: too small to tap")


def tap_ok(b):
    """OK tapped: the tap is the gesture that starts the sound and full
    screen."""
    b.tap_on("#ok")
    b.wait_for("kx52Page.phase === 'show' && kx52Page.frames > 0", 10, "no frame after OK was tapped")
    b.wait_for("kx52Page.audio().state === 'running'", 5, "the audio context is not running after OK was tapped")
    b.wait_for("!!document.fullscreenElement", 3, "no full screen after OK was tapped")


def expect_ended(b, how, code, what):
    b.wait_for("kx52Page.phase === 'ended'", 5, f"{what} did not end the show")
    end = b.eval("kx52Page.end")
    check(end == {"how": how, "code": code}, f"the end after {what} is {end}, expected {how}, code {code}")
    b.wait_for("!document.fullscreenElement", 3, f"still in full screen after {what}")
    check(b.eval("kx52Page.audio().state") != "running", f"the sound still runs after {what}")


def phone_show(b, out, label):
    """The show started by a tap on a phone: the picture at 4:3 filling the
    screen's width (portrait) or height (landscape), the end control shown
    inside it, and taps on the picture stepping the cards 0 -> 2 -> 1 -> 0.
    Returns the picture's box in CSS pixels."""
    tap_ok(b)
    time.sleep(1)
    width, height = b.eval("[innerWidth, innerHeight]")
    # Headless Firefox's window is never narrower than 500 pixels: its full
    # screen upright is 500 x 844, still a phone's shape.
    print(f"{label}: the show in full screen at {width}x{height} CSS pixels")
    check((width < height) == (label == "portrait"), f"{label}: full screen is {width}x{height}")
    rows = view(b, os.path.join(out, f"show-{label}.png"))
    # Quiet music leaves most of the picture dark, but its darkest, the
    # show's (0, 2, 5), is still brighter than the bars' black.
    x0, y0, x1, y1 = picture_box(rows, f"{label}, {width}x{height}", floor=2)
    scale = width / len(rows[0])
    if width < height:
        check(x1 - x0 >= len(rows[0]) - 2, f"{label}: the picture does not fill the width")
    else:
        check(y1 - y0 >= len(rows) - 2, f"{label}: the picture does not fill the height")
    box = [x0 * scale, y0 * scale, x1 * scale, y1 * scale]
    control = b.eval(END_CONTROL)
    check(control is not None, f"{label}: no end control on the show started by a tap")
    check(box[0] - 2 <= control["x0"] and control["x1"] <= box[2] + 2 and box[1] - 2 <= control["y0"]
          and control["y1"] <= box[3] + 2, f"{label}: the end control {control} is not inside the picture {box}")
    check(control["x1"] >= box[2] - 4 and control["y0"] <= box[1] + 4,
          f"{label}: the end control {control} is not in the picture's top right corner {box}")
    check(b.eval("kx52Page.signals().cardSelector") == 0, f"{label}: the card selector does not start at 0")
    middle = ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
    for expected in (2, 1, 0):
        b.tap(*middle)
        b.wait_for(f"kx52Page.signals().cardSelector === {expected}", 3,
                   f"{label}: a tap on the picture did not step the card to {expected}")
        if expected == 2:
            b.save_screenshot(os.path.join(out, f"after-tap-{label}.png"))
    check(b.eval("kx52Page.phase") == "show", f"{label}: the taps ended the show")
    return box


def touch_portrait(b, site, out):
    """A phone held upright, no keys at all: the dialog fits; its close box
    cancels; Start again; OK starts the show in full screen; taps step the
    cards; the end control ends it; again, and the browser's Back ends it."""
    b.viewport(390, 844, touch=True)
    open_page(b, site)
    expect_dialog_fits(b, out)
    b.tap_on("#setup .close")
    b.wait_for("kx52Page.phase === 'ended'", 5, "the close box did not end the page at the dialog")
    check(b.eval("kx52Page.end") == {"how": "cancelled", "code": 1},
          f"the end after the close box is {b.eval('kx52Page.end')}, expected cancelled, code 1")
    check(b.eval("kx52Page.frames") == 0, "frames presented after the close box")

    b.eval("window.kx52BeforeAgain = true")
    b.tap_on("#again")
    b.wait_for("!window.kx52BeforeAgain && window.kx52Page && kx52Page.phase === 'dialog'", 30,
               "Start again did not bring the set-up dialog back")
    phone_show(b, out, "portrait")
    control = b.eval(END_CONTROL)
    b.tap((control["x0"] + control["x1"]) / 2, (control["y0"] + control["y1"]) / 2)
    expect_ended(b, "escape", 0, "the end control")
    expect_ended_panel(b, "escape", 0)

    b.eval("window.kx52BeforeAgain = true")
    b.tap_on("#again")
    b.wait_for("!window.kx52BeforeAgain && window.kx52Page && kx52Page.phase === 'dialog'", 30,
               "Start again did not bring the set-up dialog back the second time")
    tap_ok(b)
    b.back()
    expect_ended(b, "escape", 0, "the browser's Back")


def touch_landscape(b, site, out):
    """A phone on its side: the picture fills the height; taps step the
    cards; the browser leaving full screen (as a phone's Back or swipe
    does) ends the show."""
    b.viewport(844, 390, touch=True)
    open_page(b, site)
    expect_dialog_fits(b, out)
    phone_show(b, out, "landscape")
    # A page cannot make the browser leave full screen; it can leave it the
    # same way the browser does, which the page cannot tell from the browser's.
    b.eval("document.exitFullscreen()")
    expect_ended(b, "escape", 0, "leaving full screen")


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
    "hidden": (hidden, None),
    "hidden_end": (hidden_end, None),
    "touch_portrait": (touch_portrait, QUIET_TONE),
    "touch_landscape": (touch_landscape, QUIET_TONE),
}
# The browser's window where a scenario needs another than 1280 x 800.
WINDOWS = {"touch_portrait": (390, 844), "touch_landscape": (844, 390)}


def main():
    browser, site_dir, out_root, name = sys.argv[1:5]
    global LINUX_KX52
    LINUX_KX52 = sys.argv[5] if len(sys.argv) > 5 else None
    run, music = SCENARIOS[name]
    out = os.path.join(out_root, browser, name)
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
        b = launch(browser, *WINDOWS.get(name, (1280, 800)))
        global AUDIO_CLOCK_TOLERANCE, MUSIC_TRAILS
        AUDIO_CLOCK_TOLERANCE, MUSIC_TRAILS = b.audio_clock_tolerance, b.music_trails
        run(b, site, out)
        print(f"{name} in {browser}: passed; screenshots in {out}")
        return 0
    except Skip as e:
        print(f"SKIP: {e}")
        return SKIP
    except Failure as e:
        print(f"FAIL: {name} in {browser}: {e}; screenshots in {out}", file=sys.stderr)
        if b is not None:
            try:
                b.save_screenshot(os.path.join(out, "failure.png"))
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
