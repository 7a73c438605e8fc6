#!/usr/bin/env python3
"""Draws dravenlox-host.exe's icon, a cab key switch, into a Windows .ico.

    python3 cmake/make_icon.py cmake/dravenlox-host.ico

The icon is committed beside this script, so that the build needs no
Python; run it again after changing the drawing, and commit both. The
drawing is a few shapes on a grid of 256: a steel faceplate, the three
marks of left, off (red) and right, a brass lock and the key's bow turned
towards the right mark. Each size is drawn from the shapes themselves,
smoothed by sampling every pixel 8 x 8 times; below 32 pixels only the
plate and the bow are drawn, since the rest would be a smudge. Sizes up to 48 are stored as
bitmaps, which every Windows reads; 256 as PNG, as Explorer expects for a
large icon.
"""

import math
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)
SAMPLES = 8  # per pixel, each way

CENTRE = 128.0
KEY_ANGLE = math.radians(40)  # the bow, turned right from upright
MARK_ANGLE = math.radians(50)  # the left and right marks, from upright


def circle(r):
    return lambda x, y: math.hypot(x - CENTRE, y - CENTRE) <= r


def bar(angle, half_length, half_width):
    """A bar with round ends through the centre, turned by angle from upright."""
    s, c = math.sin(angle), math.cos(angle)

    def inside(x, y):
        dx, dy = x - CENTRE, y - CENTRE
        along = dx * s - dy * c  # towards the turned top
        across = dx * c + dy * s
        along = max(abs(along) - (half_length - half_width), 0.0)
        return math.hypot(along, across) <= half_width

    return inside


def spot(angle, distance, r):
    """A disc at distance from the centre, turned by angle from upright."""
    cx = CENTRE + distance * math.sin(angle)
    cy = CENTRE - distance * math.cos(angle)
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def mark(angle):
    return lambda x, y: (
        abs((x - CENTRE) * math.cos(angle) + (y - CENTRE) * math.sin(angle)) <= 5
        and 84 <= (x - CENTRE) * math.sin(angle) - (y - CENTRE) * math.cos(angle) <= 102)


def steel(x, y):
    # Lighter at the top, as if lit from above.
    t = y / 256.0
    return (round(176 - 70 * t), round(184 - 70 * t), round(192 - 68 * t), 255)


def brass(x, y):
    t = (x + y) / 512.0
    return (round(240 - 40 * t), round(196 - 50 * t), round(70 - 30 * t), 255)


def shapes(size):
    """What is drawn, back to front: (inside, colour) pairs."""
    # The faceplate's rim stays at least a pixel and a half wide.
    rim = max(14.0, 1.5 * 256 / size)
    out = [
        (circle(120), lambda x, y: (43, 48, 54, 255)),
        (circle(120 - rim), steel),
    ]
    if size >= 32:
        out += [
            (mark(-MARK_ANGLE), lambda x, y: (250, 250, 250, 255)),
            (mark(0.0), lambda x, y: (214, 38, 56, 255)),
            (mark(MARK_ANGLE), lambda x, y: (250, 250, 250, 255)),
            (circle(46), lambda x, y: (96, 72, 18, 255)),
            (circle(40), brass),
        ]
    out += [
        (bar(KEY_ANGLE, 92, 26), lambda x, y: (96, 72, 18, 255)),
        (bar(KEY_ANGLE, 86, 20), brass),
    ]
    if size >= 32:
        out.append((spot(KEY_ANGLE, 62, 10), lambda x, y: (96, 72, 18, 255)))
    return out


def draw(size):
    """Rows of straight (not premultiplied) RGBA pixels, top row first."""
    drawn = shapes(size)
    scale = 256.0 / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            sums = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) * scale
                    y = (py + (sy + 0.5) / SAMPLES) * scale
                    colour = None
                    for inside, paint in drawn:
                        if inside(x, y):
                            colour = paint(x, y)
                    if colour is not None:
                        a = colour[3] / 255.0
                        sums[0] += colour[0] * a
                        sums[1] += colour[1] * a
                        sums[2] += colour[2] * a
                        sums[3] += a
            n = SAMPLES * SAMPLES
            alpha = sums[3] / n
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(sums[i] / sums[3]) for i in range(3)) +
                           (round(alpha * 255),))
        rows.append(row)
    return rows


def bitmap(rows):
    """An icon image as Windows stores it: a BITMAPINFOHEADER of twice the
    height, BGRA rows bottom up, then the AND mask (one bit a pixel, rows of
    whole 32-bit words; set where the pixel is fully transparent)."""
    size = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + colours + bytes(mask)


def png(rows):
    size = len(rows)

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = b''.join(b'\x00' + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def icon(images):
    """The .ico file: its header, one directory entry an image, the images."""
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b''.join(data for _, data in images)


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: make_icon.py OUT.ico')
    images = []
    for size in SIZES:
        rows = draw(size)
        images.append((size, png(rows) if size >= 256 else bitmap(rows)))
    with open(sys.argv[1], 'wb') as f:
        f.write(icon(images))


if __name__ == '__main__':
    main()
