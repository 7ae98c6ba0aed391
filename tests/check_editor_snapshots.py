#!/usr/bin/env python3
"""Runs quibolt_editor_snapshots into a temporary folder and checks its PNGs: one per page of
every edition at 100, 150 and 200 %, and Mewlark's DELAY page in its left/right layout at each
scale, each decoding (zlib stream of the right length) to the window's size at that scale."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

PAGES = {
    "quibolt": ["main", "output"],
    "mewlark": ["main", "granular", "filter", "delay", "delay-stereo", "reverb", "micromod", "output"],
    "torvex": ["main", "granular", "filter", "delay", "reverb", "micromod", "sparks", "output"],
}
SIZES = {100: (705, 354), 150: (1058, 531), 200: (1410, 708)}
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def decode_size(path):
    """Width and height of a PNG whose image data inflates to exactly its rows."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, ihdr, idat = 8, None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
            raise ValueError("bad CRC in " + kind.decode())
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = ihdr
    if interlace != 0 or depth != 8:
        raise ValueError("unexpected PNG format")
    rows = zlib.decompress(idat)
    if len(rows) != height * (1 + width * CHANNELS[colour]):
        raise ValueError("image data does not fill %d x %d" % (width, height))
    return width, height


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([program, folder], capture_output=True, text=True, timeout=600)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            print("quibolt_editor_snapshots failed with", run.returncode)
            return 1
        expected = {"%s-%s-%d.png" % (e, p, s): SIZES[s] for e, pages in PAGES.items() for p in pages for s in SIZES}
        found = set(os.listdir(folder))
        failures = ["missing " + n for n in sorted(set(expected) - found)]
        failures += ["unexpected " + n for n in sorted(found - set(expected))]
        for name in sorted(set(expected) & found):
            try:
                size = decode_size(os.path.join(folder, name))
                if size != expected[name]:
                    failures.append("%s is %d x %d, expected %d x %d" % ((name,) + size + expected[name]))
            except (ValueError, zlib.error, struct.error, TypeError) as error:
                failures.append("%s does not decode: %s" % (name, error))
        for f in failures:
            print(f)
        print("%d snapshots checked, %d failures" % (len(expected), len(failures)))
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
