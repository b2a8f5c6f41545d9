#!/usr/bin/env python3
"""Packs a 32x32 RGBA picture into a Windows .ico or .cur file.

Usage: pack-icon.py ico|cur WIDTH HEIGHT RAW_RGBA OUT [HOTX HOTY]
RAW_RGBA holds WIDTH*HEIGHT*4 bytes, top row first (ImageMagick's rgba: output).
The image is stored as a 32-bit DIB with its AND mask, the form every reader knows.
"""
import struct
import sys


def pack(kind, width, height, rgba, hot=(0, 0)):
    if len(rgba) != width * height * 4:
        raise SystemExit("raw picture has the wrong size")
    xor = bytearray()
    for y in range(height - 1, -1, -1):  # DIB rows run bottom-up
        for x in range(width):
            r, g, b, a = rgba[(y * width + x) * 4:(y * width + x) * 4 + 4]
            xor += bytes((b, g, r, a))
    row_bytes = ((width + 31) // 32) * 4
    mask = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray(row_bytes)
        for x in range(width):
            if rgba[(y * width + x) * 4 + 3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    if kind == "cur":
        planes_or_x, bits_or_y, file_type = hot[0], hot[1], 2
    else:
        planes_or_x, bits_or_y, file_type = 1, 32, 1
    directory = struct.pack("<HHH", 0, file_type, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, planes_or_x,
                        bits_or_y, len(image), 6 + 16)
    return directory + entry + image


def main():
    kind, width, height, raw, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), \
        sys.argv[4], sys.argv[5]
    hot = (int(sys.argv[6]), int(sys.argv[7])) if len(sys.argv) > 7 else (0, 0)
    with open(raw, "rb") as f:
        data = f.read()
    with open(out, "xb") as f:  # never overwrite an existing file
        f.write(pack(kind, width, height, data, hot))


if __name__ == "__main__":
    main()
