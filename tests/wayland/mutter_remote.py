#!/usr/bin/python3
"""mutter_remote.py: keys and screenshots on a headless mutter, through its
own D-Bus services on the session bus (mutter has no virtual-keyboard
protocol and no screenshot tool of its own).

  mutter_remote.py serve FIFO
      Opens one remote-desktop session with a screen cast of the primary
      monitor, prints "node N" (the cast's PipeWire node) and "ready" once
      both run, then presses the keys named on each line read from FIFO, as
      the virtual keyboard of the sway tests does ("Return", "Down Escape",
      "Alt_L+Return"), printing "done" after each line. "quit" ends.
  mutter_remote.py shot NODE PATH
      Saves one frame of that screen cast as PATH (.png or .ppm).
  mutter_remote.py scale SCALE
      Sets the first monitor's scale (1 or 2) for as long as mutter runs.

One session for the whole test: the first key of a new session was lost.
"""
import os
import subprocess
import sys
import tempfile

from gi.repository import Gio, GLib

BUS_NAME_RD = "org.gnome.Mutter.RemoteDesktop"
BUS_NAME_SC = "org.gnome.Mutter.ScreenCast"
BUS_NAME_DC = "org.gnome.Mutter.DisplayConfig"

# X keysyms of the keys the tests press.
KEYSYMS = {"Return": 0xff0d, "Escape": 0xff1b, "Down": 0xff54, "Up": 0xff52, "Alt_L": 0xffe9,
           "Shift_L": 0xffe1, "space": 0x20}
KEYSYMS.update({chr(c): c for c in range(ord("a"), ord("z") + 1)})


def call(bus, name, path, interface, method, args=None, reply="()"):
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, 10000, None).unpack()


def set_scale(bus, scale):
    serial, monitors, logical, _ = call(bus, BUS_NAME_DC, "/org/gnome/Mutter/DisplayConfig", BUS_NAME_DC,
                                        "GetCurrentState", None, "(ua((ssss)a(siiddada{sv})a{sv})"
                                        "a(iiduba(ssss)a{sv})a{sv})")
    (connector, _, _, _), modes, _ = monitors[0]
    mode = next(m[0] for m in modes if m[6].get("is-current"))
    x, y, _, transform, primary = logical[0][:5]
    config = [(x, y, float(scale), transform, primary, [(connector, mode, {})])]
    # method 1: temporary, not written to monitors.xml
    call(bus, BUS_NAME_DC, "/org/gnome/Mutter/DisplayConfig", BUS_NAME_DC, "ApplyMonitorsConfig",
         GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, config, {})))


class Remote:
    def __init__(self, bus):
        self.bus = bus
        self.node = None
        rd = "/org/gnome/Mutter/RemoteDesktop"
        (self.rd_session,) = call(bus, BUS_NAME_RD, rd, BUS_NAME_RD, "CreateSession", None, "(o)")
        session_id = call(bus, BUS_NAME_RD, self.rd_session, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (BUS_NAME_RD + ".Session", "SessionId")), "(v)")[0]
        (sc_session,) = call(bus, BUS_NAME_SC, "/org/gnome/Mutter/ScreenCast", BUS_NAME_SC, "CreateSession",
                             GLib.Variant("(a{sv})", ({"remote-desktop-session-id": GLib.Variant("s", session_id)},)),
                             "(o)")
        (stream,) = call(bus, BUS_NAME_SC, sc_session, BUS_NAME_SC + ".Session", "RecordMonitor",
                         GLib.Variant("(sa{sv})", ("", {"cursor-mode": GLib.Variant("u", 0)})), "(o)")
        bus.signal_subscribe(BUS_NAME_SC, BUS_NAME_SC + ".Stream", "PipeWireStreamAdded", stream, None,
                             Gio.DBusSignalFlags.NONE, self._stream_added)
        call(bus, BUS_NAME_RD, self.rd_session, BUS_NAME_RD + ".Session", "Start")
        context = GLib.MainContext.default()
        for _ in range(100):
            if self.node is not None:
                break
            context.iteration(False) or GLib.usleep(50000)
        if self.node is None:
            raise SystemExit("mutter's screen cast gave no PipeWire stream")

    def _stream_added(self, _bus, _sender, _path, _iface, _signal, args):
        self.node = args.unpack()[0]

    def key(self, name, pressed):
        if name not in KEYSYMS:
            raise SystemExit(f"unknown key {name}")
        call(self.bus, BUS_NAME_RD, self.rd_session, BUS_NAME_RD + ".Session", "NotifyKeyboardKeysym",
             GLib.Variant("(ub)", (KEYSYMS[name], pressed)))

    def press(self, chord):
        names = chord.split("+")
        for name in names:
            self.key(name, True)
        for name in reversed(names):
            self.key(name, False)



def shot(node, path):
    # One frame of the stream: mutter sends a frame as a reader joins.
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "shot.png")
        subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", f"path={node}", "num-buffers=1", "!",
                        "videoconvert", "!", "video/x-raw,format=RGB", "!", "pngenc", "compression-level=1", "!",
                        "filesink", f"location={png}"], check=True, timeout=30, stdout=subprocess.DEVNULL)
        if path.endswith(".ppm"):
            from PIL import Image
            Image.open(png).save(path)
        else:
            os.replace(png, path)


def serve(fifo):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    remote = Remote(bus)
    remote.press("Shift_L")  # the first key of a session is lost
    print(f"node {remote.node}", flush=True)
    print("ready", flush=True)
    while True:
        with open(fifo) as lines:
            for line in lines:
                words = line.split()
                if words == ["quit"]:
                    return
                for chord in words:
                    remote.press(chord)
                print("done", flush=True)


def main():
    if sys.argv[1] == "serve":
        serve(sys.argv[2])
    elif sys.argv[1] == "shot":
        shot(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "scale":
        set_scale(Gio.bus_get_sync(Gio.BusType.SESSION, None), sys.argv[2])
    else:
        raise SystemExit(__doc__)


main()
