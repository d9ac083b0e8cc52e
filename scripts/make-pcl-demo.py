#!/usr/bin/env python3
"""Writes data/AppData/ZORV PCL5e Demo.pcl: one PCL 5 page with a heading, sample lines in
several printer fonts (chosen by PCL font-selection commands) and a Code 39 bar code drawn
with PCL rectangle rules."""
import os, sys

ESC = b"\x1b"

def at(x, y):  # cursor in PCL units (1/300 inch)
    return ESC + b"*p%dx%dY" % (x, y)

def font(spec):  # ESC ( s ... T : primary font by characteristics
    return ESC + b"(" + spec

# Code 39: 9 elements per character (bar, space, ... bar), 1 = wide.
CODE39 = {
    "0": "000110100", "1": "100100001", "2": "001100001", "3": "101100000", "4": "000110001",
    "5": "100110000", "6": "001110000", "7": "000100101", "8": "100100100", "9": "001100100",
    "A": "100001001", "B": "001001001", "C": "101001000", "D": "000011001", "E": "100011000",
    "F": "001011000", "G": "000001101", "H": "100001100", "I": "001001100", "J": "000011100",
    "K": "100000011", "L": "001000011", "M": "101000010", "N": "000010011", "O": "100010010",
    "P": "001010010", "Q": "000000111", "R": "100000110", "S": "001000110", "T": "000010110",
    "U": "110000001", "V": "011000001", "W": "111000000", "X": "010010001", "Y": "110010000",
    "Z": "011010000", "-": "010000101", ".": "110000100", " ": "011000100", "*": "010010100",
}
assert all(p.count("1") == 3 and len(p) == 9 for p in CODE39.values())

def code39(text, x, y, narrow=4, wide=10, height=150):
    out = b""
    for ch in "*" + text + "*":
        for i, e in enumerate(CODE39[ch]):
            w = wide if e == "1" else narrow
            if i % 2 == 0:  # a bar: rectangle w x height, solid fill
                out += at(x, y) + ESC + b"*c%da%db0P" % (w, height)
            x += w
        x += narrow  # gap between characters
    return out

lines = [
    # (label, selection after ESC "("; the symbol set is chosen once before)
    (b"Courier 12 pt", b"s0p10h12v0s0b4099T"),         # typeface 4099, fixed pitch 10
    (b"Courier Bold 12 pt", b"s0p10h12v0s3b4099T"),    # stroke weight 3 (bold)
    (b"CG Times 12 pt", b"s1p12v0s0b4101T"),           # typeface 4101, proportional
    (b"CG Times Italic 12 pt", b"s1p12v1s0b4101T"),    # style 1 (italic)
    (b"Univers 12 pt", b"s1p12v0s0b4148T"),            # typeface 4148
    (b"Letter Gothic 12 pt", b"s0p12h12v0s0b4102T"),   # typeface 4102, pitch 12
    (b"Line Printer 8.5 pt", b"s0p16.67h8.5v0s0b0T"),  # typeface 0, pitch 16.67
]
sample = b": The quick brown fox jumps over the lazy dog 0123456789"

job = ESC + b"E"                       # reset
job += ESC + b"&l0O"                    # portrait
job += ESC + b"&u300D"                  # PCL unit 1/300 inch
job += ESC + b"(0N"                     # symbol set ISO 8859-1 Latin 1
job += at(150, 200) + font(b"s1p24v0s3b4148T") + b"ZORV PCL5e Demo"
job += at(150, 290) + font(b"s1p10v0s0b4148T") + b"Printer fonts selected by PCL font-selection commands"
job += at(150, 320) + ESC + b"*c2100a3b0P"  # rule under the heading
y = 430
for label, sel in lines:
    job += at(150, y) + font(sel) + label + sample
    y += 90
job += at(150, y + 60) + font(b"s1p12v0s3b4148T") + b"Code 39 bar code drawn with PCL rectangles"
job += code39("ZORV 3317", 150, y + 110)
job += at(150, y + 330) + font(b"s0p10h12v0s0b4099T") + b"*ZORV 3317*"
job += at(150, y + 450) + font(b"s1p10v0s0b4148T") + \
    b"MICR and other security fonts held by the printer are listed on its configuration page."
job += ESC + b"E"                       # print the page and reset

path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "AppData", "ZORV PCL5e Demo.pcl")
with open(path, "wb") as f:
    f.write(job)
print(path, len(job), "bytes")
