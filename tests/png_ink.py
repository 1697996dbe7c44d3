#!/usr/bin/env python3
"""Counts the ink of a screenshot: the pixels that are not white, and the coloured ones (the
curves of the plots are drawn in colour, text and frames in greys). Decodes the PNG with zlib
alone.

  png_ink.py PAGE.png --blank             next to no ink
  png_ink.py PAGE.png --plots CONTROL.png ink on a hundredth of the page, and thousands of
                                          coloured pixels more than CONTROL.png, the same page
                                          without its curves

Exit status 0 when the picture meets the expectation, 1 otherwise."""
import struct
import sys
import zlib


def pixels(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4, 0: 1, 4: 2}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise SystemExit(f"{path}: a PNG of depth {depth}, colour type {colour} is not read here")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def ink(path):
    width, height, channels, rows = pixels(path)
    dark = coloured = 0
    for line in rows:
        for x in range(width):
            px = line[x * channels:x * channels + min(channels, 3)]
            if len(px) < 3:
                px = bytes([px[0]] * 3)
            if min(px) < 235:
                dark += 1
            if max(px) - min(px) > 70:
                coloured += 1
    return width * height, dark, coloured


def main():
    path, expectation = sys.argv[1], sys.argv[2]
    total, dark, coloured = ink(path)
    print(f"{path}: {total} pixels, {dark} not white ({100.0 * dark / total:.2f} %), {coloured} coloured")
    if expectation == "--blank":
        return 0 if dark < 0.001 * total and coloured < 100 else 1
    if expectation == "--plots":
        _, _, control = ink(sys.argv[3])
        print(f"{sys.argv[3]}: {control} coloured without the curves")
        return 0 if dark > 0.01 * total and coloured > control + 3000 else 1
    raise SystemExit("expectation: --plots CONTROL.png or --blank")


if __name__ == "__main__":
    sys.exit(main())
