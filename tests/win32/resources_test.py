#!/usr/bin/env python3
"""The resources of kx52.exe, read from the program image itself: the set-up
dialog's template 101 with the fields of its resource script, and icon group
102 holding the committed icon's one 32x32 16-colour image, byte for byte.
The image is checked to be the one asked for: PE32 for x86 (BITS 32) or
PE32+ for x86-64 (BITS 64).
   resources_test.py KX52_EXE ICO BITS"""
import struct
import sys

RT_ICON, RT_DIALOG, RT_GROUP_ICON = 3, 5, 14
# (machine, optional header's magic, offset of its data directories) per word size
IMAGE_KINDS = {32: (0x14C, 0x10B, 96), 64: (0x8664, 0x20B, 112)}


def resources(image, bits):
    """{(type, name): bytes} for every resource with a numeric type and name."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    assert image[pe:pe + 4] == b"PE\0\0", "not a PE image"
    machine, sections, opt_size = struct.unpack_from("<HH12xH", image, pe + 4)
    opt = pe + 24
    magic = struct.unpack_from("<H", image, opt)[0]
    want_machine, want_magic, directories = IMAGE_KINDS[bits]
    assert (machine, magic) == (want_machine, want_magic), \
        f"not a {bits}-bit image: machine {machine:#x}, optional header {magic:#x}"
    rsrc_rva = struct.unpack_from("<I", image, opt + directories + 2 * 8)[0]
    table = opt + opt_size
    for i in range(sections):
        _, vsize, vaddr, _, raw = struct.unpack_from("<8sIIII", image, table + 40 * i)
        if vaddr <= rsrc_rva < vaddr + vsize:
            base = raw + rsrc_rva - vaddr
            delta = vaddr - raw
            break
    else:
        raise AssertionError("no resource section")

    def entries(offset):
        named, numbered = struct.unpack_from("<12xHH", image, base + offset)
        for j in range(named + numbered):
            name, target = struct.unpack_from("<II", image, base + offset + 16 + 8 * j)
            yield (None if name & 0x80000000 else name), target

    found = {}
    for rtype, t in entries(0):
        for name, n in entries(t & 0x7FFFFFFF):
            for _, leaf in entries(n & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", image, base + leaf)
                found[(rtype, name)] = image[rva - delta:rva - delta + size]
    return found


def utf16z(data, at):
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def check_dialog(t):
    ver, sig, _, ex, style, count, x, y, cx, cy = struct.unpack_from("<HHIIIHhhhh", t, 0)
    assert (ver, sig) == (1, 0xFFFF), "not an extended dialog template"
    assert (ex, style, count, x, y, cx, cy) == (0, 0x80C80845, 3, 0, 0, 112, 42), (hex(style), count, cx, cy)
    at = 26
    assert t[at:at + 4] == b"\0\0\0\0", "menu or class"
    title, at = utf16z(t, at + 4)
    assert title == "vt_s", title
    points, weight, italic, charset = struct.unpack_from("<HHBB", t, at)
    font, at = utf16z(t, at + 6)
    assert (points, weight, italic, charset, font) == (8, 0, 0, 1, "SimSun"), (points, weight, italic, charset, font)
    want = [(1, "OK", 0x50000000, 0x200, (79, 7, 29, 31)),
            (1000, "sound", 0x50010003, 0x1000, (30, 25, 35, 13)),
            (1001, "fullscreen", 0x50010003, 0x1000, (7, 7, 58, 17))]
    for cid, text, cstyle, cex, rect in want:
        at = (at + 3) & ~3
        _, iex, istyle, ix, iy, icx, icy, iid = struct.unpack_from("<IIIhhhhI", t, at)
        # The system's button class, by its atom or by its name.
        if struct.unpack_from("<H", t, at + 24)[0] == 0xFFFF:
            assert struct.unpack_from("<H", t, at + 26)[0] == 0x80, "not the button class"
            at += 28
        else:
            cls, at = utf16z(t, at + 24)
            assert cls.lower() == "button", cls
        itext, at = utf16z(t, at)
        extra = struct.unpack_from("<H", t, at)[0]
        at += 2 + extra
        assert (iid, itext, istyle, iex, (ix, iy, icx, icy)) == (cid, text, cstyle, cex, rect), (iid, itext, hex(istyle))


def check_icon(found, ico):
    reserved, kind, count = struct.unpack_from("<HHH", ico, 0)
    assert (reserved, kind, count) == (0, 1, 1), "the committed .ico should hold one image"
    w, h, colours, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", ico, 6)
    group = found[(RT_GROUP_ICON, 102)]
    assert struct.unpack_from("<HHH", group, 0) == (0, 1, 1), "icon group 102 should name one image"
    gw, gh, gcolours, _, _, _, gsize, icon_id = struct.unpack_from("<BBBBHHIH", group, 6)
    assert (gw, gh, gcolours) == (32, 32, 16) == (w, h, colours), (gw, gh, gcolours)
    assert found[(RT_ICON, icon_id)] == ico[offset:offset + size] and gsize == size, "icon image differs from the .ico"


def main():
    bits = int(sys.argv[3])
    found = resources(open(sys.argv[1], "rb").read(), bits)
    assert (RT_DIALOG, 101) in found, "no dialog template 101"
    check_dialog(found[(RT_DIALOG, 101)])
    assert (RT_GROUP_ICON, 102) in found, "no icon group 102"
    check_icon(found, open(sys.argv[2], "rb").read())
    print(f"PE{'32+' if bits == 64 else '32'} image; dialog 101 and icon group 102 present and as committed")


if __name__ == "__main__":
    main()
