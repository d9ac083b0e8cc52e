#!/usr/bin/env python3
"""Writes data/FontData: the header template "header.bin" and the data-capture font templates
(".pfm" for current printer drivers, ".met" for legacy ones) from which "Create Metrics" builds
the printer cartridge metrics file. The program only replaces three placeholders in them and
joins them; every other byte is laid out here (see data/README.md)."""
import os, struct, sys

SIZE = b"####"                              # header: the file's size, 4 bytes, least significant first
NAME = b"12345678901234567890123456789"     # entry: the Windows font name, padded with NULs to 29
CODE = b"%m0000T"                           # entry: the attribute code command, when a flag is set
ESC = b"\x1b"

# (file name without extension, PCL font selection, pitch in 1/100 cpi or 0 proportional, height in 1/100 pt)
FONTS = [
    ("default", ESC + b"(8U" + ESC + b"(s0p10h12v0s0b4099T", 1000, 1200),
    ("Courier 12 cpi", ESC + b"(8U" + ESC + b"(s0p12h10v0s0b4099T", 1200, 1000),
    ("Letter Gothic 12 cpi", ESC + b"(8U" + ESC + b"(s0p12h12v0s0b4102T", 1200, 1200),
    ("Univers Bold 10 pt", ESC + b"(8U" + ESC + b"(s1p10v0s3b4148T", 0, 1000),
    ("Zorv Messaging (no print)", ESC + b"(8U" + ESC + b"(s0p10h12v0s0b31000T", 1000, 1200),
]


def header():
    note = b"ZORV data-capture font metrics\x00"
    body = b"ZORVPCM\x01" + SIZE + struct.pack("<HH", 10, 1) + note
    return body


def pfm(select, pitch, height):
    # Record for current drivers: magic, record length, pitch, height, name, code, selection.
    rest = NAME + CODE + struct.pack("<B", len(select)) + select
    return b"ZPFM" + struct.pack("<HHH", 10 + len(rest), pitch, height) + rest


def met(select, pitch, height):
    # Record for legacy drivers: the same values as text lines.
    lines = [b"ZMET 1", b"NAME " + NAME, b"CODE " + CODE, b"SELECT " + select,
             b"PITCH %d" % pitch, b"HEIGHT %d" % height, b""]
    return b"\r\n".join(lines)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "FontData")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "header.bin"), "wb") as f:
        f.write(header())
    for name, select, pitch, height in FONTS:
        with open(os.path.join(out, name + ".pfm"), "wb") as f:
            f.write(pfm(select, pitch, height))
        with open(os.path.join(out, name + ".met"), "wb") as f:
            f.write(met(select, pitch, height))


if __name__ == "__main__":
    main()
