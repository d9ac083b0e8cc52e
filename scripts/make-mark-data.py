#!/usr/bin/env python3
"""Writes the watermark pattern window's installation data into data/AppData (or the folder
given as the first argument):

- the 21 shading presets "100.zmf" ... "0.zmf": the pattern file layout (tag line, then 16 rows
  of 16 "0"/"1"), each with round(share x 256) black cells, chosen by a 16 x 16 ordered-dither
  (Bayer) threshold so that they are spread evenly over the tile;
- "ZORVmark sample.zmf": a PCL 5 page that fills a rectangle with the user-defined pattern whose
  number stands in the text "<PATTERNID>", frames it with rules and names it.
"""
import math, os, sys

TAG = b"[ZORVMRK,v1.0]"
SHADES = [100, 50, 44, 37, 31, 25, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 0]


def bayer(n):
    """The n x n ordered-dither matrix (n a power of two), values 0 .. n*n-1, each once."""
    m = [[0]]
    size = 1
    while size < n:
        m = [[4 * m[y % size][x % size] + [[0, 2], [3, 1]][y // size][x // size]
              for x in range(2 * size)] for y in range(2 * size)]
        size *= 2
    return m


def preset(share):
    black = math.floor(share * 256 / 100 + 0.5)
    m = bayer(16)
    rows = [b"".join(b"1" if m[r][c] < black else b"0" for c in range(16)) for r in range(16)]
    return TAG + b"\r\n" + b"".join(row + b"\r\n" for row in rows)


ESC = b"\x1b"


def at(x, y):  # cursor in PCL units (1/300 inch)
    return ESC + b"*p%dx%dY" % (x, y)


def rule(x, y, w, h):  # solid black rectangle
    return at(x, y) + ESC + b"*c%da%db0P" % (w, h)


def sample_page():
    left, top, width, height = 300, 600, 1800, 1500
    page = (
        ESC + b"&l2A" + ESC + b"&l0O"                      # letter, portrait
        + ESC + b"&u300D"                                   # 300 units per inch
        + ESC + b"(0N"                                      # ISO 8859-1
        + at(left, 300) + ESC + b"(s1p18v0s3b4148T"         # Univers Bold 18 pt
        + b"ZORVmark sample page"
        + at(left, 420) + ESC + b"(s0p10h12v0s0b4099T"      # Courier 12 pt
        + b"User pattern <PATTERNID>, filled below as a rectangle."
        # The area: ID, size, fill with the user-defined pattern.
        + at(left, top) + ESC + b"*c<PATTERNID>G" + ESC + b"*c%da%db4P" % (width, height)
        # Its frame.
        + rule(left, top, width, 3) + rule(left, top + height - 3, width, 3)
        + rule(left, top, 3, height) + rule(left + width - 3, top, 3, height)
        + at(left, top + height + 120)
        + b"Compare the gray level with the pattern as drawn in the editor."
        + b"\x0c"                                           # eject the page
    )
    return page


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "AppData")
    os.makedirs(out, exist_ok=True)
    for s in SHADES:
        with open(os.path.join(out, "%d.zmf" % s), "wb") as f:
            f.write(preset(s))
    with open(os.path.join(out, "ZORVmark sample.zmf"), "wb") as f:
        f.write(sample_page())


if __name__ == "__main__":
    main()
