#!/usr/bin/env python3
"""Draws a placeholder picture for every icon resource name in the list (one name a line, such as
icons/icons/lock.png) below the output folder, and writes the resource list icons.qrc that names them.

The shipped pictures are assets of their own; these stand in for them so that every name resolves. Each is
a 16 x 16 rounded tile in a colour taken from the name, with a white sign chosen by a word of the name."""
import hashlib
import pathlib
import struct
import sys
import zlib

SIZE = 16
SCALE = 4  # supersampling for smooth edges


def png(width, height, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\0" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def tile(x, y):
    """Inside the rounded tile (coordinates 0..1)."""
    r = 0.2
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and 0.02 <= x <= 0.98 and 0.02 <= y <= 0.98


def segment(x, y, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= width * width


def box(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def sign_of(name):
    """The white sign of a name, as a test on a point (0..1)."""
    stem = name.rsplit("/", 1)[-1]
    if stem.startswith("checkbox"):
        if stem.endswith("-no.png"):
            return lambda x, y: box(x, y, .2, .2, .8, .8) and not box(x, y, .3, .3, .7, .7)
        return lambda x, y: (box(x, y, .2, .2, .8, .8) and not box(x, y, .3, .3, .7, .7)) or \
            segment(x, y, .35, .5, .47, .65, .07) or segment(x, y, .47, .65, .68, .35, .07)
    if "unlock" in stem:
        return lambda x, y: box(x, y, .25, .5, .75, .85) or (
            .04 >= abs(((x - .6) ** 2 + (y - .38) ** 2) ** .5 - .16) and y <= .38 and x >= .44)
    if "lock" in stem:
        return lambda x, y: box(x, y, .25, .5, .75, .85) or (
            .04 >= abs(((x - .5) ** 2 + (y - .45) ** 2) ** .5 - .18) and y <= .45)
    if "cross" in stem or "remove" in stem:
        return lambda x, y: segment(x, y, .28, .28, .72, .72, .08) or segment(x, y, .72, .28, .28, .72, .08)
    if "plus" in stem:
        return lambda x, y: segment(x, y, .5, .25, .5, .75, .08) or segment(x, y, .25, .5, .75, .5, .08)
    if "folder" in stem:
        return lambda x, y: box(x, y, .2, .38, .8, .78) or box(x, y, .2, .28, .45, .4)
    if "disk" in stem:
        return lambda x, y: box(x, y, .22, .22, .78, .78) and not box(x, y, .35, .22, .65, .42)
    if "arrow" in stem or "chevron" in stem or "control" in stem:
        return lambda x, y: segment(x, y, .25, .5, .72, .5, .07) or segment(x, y, .72, .5, .52, .3, .07) or \
            segment(x, y, .72, .5, .52, .7, .07)
    if "document" in stem or "image" in stem or "pdf" in stem:
        return lambda x, y: box(x, y, .28, .2, .72, .8) and not box(x, y, .36, .3, .64, .72)
    return lambda x, y: abs(x - .5) + abs(y - .5) <= .25


def draw(name):
    digest = hashlib.md5(name.encode()).digest()
    colour = (60 + digest[0] % 150, 60 + digest[1] % 150, 60 + digest[2] % 150)
    sign = sign_of(name)
    out = bytearray(SIZE * SIZE * 4)
    n = SCALE * SCALE
    for py in range(SIZE):
        for px in range(SIZE):
            covered = white = 0
            for sy in range(SCALE):
                for sx in range(SCALE):
                    x = (px + (sx + .5) / SCALE) / SIZE
                    y = (py + (sy + .5) / SCALE) / SIZE
                    if tile(x, y):
                        covered += 1
                        white += sign(x, y)
            if covered:
                w = white / covered
                o = (py * SIZE + px) * 4
                out[o:o + 3] = bytes(int(c * (1 - w) + 255 * w) for c in colour)
                out[o + 3] = int(255 * covered / n)
    return png(SIZE, SIZE, out)


def main():
    names = [line.strip() for line in open(sys.argv[1]) if line.strip() and not line.startswith("#")]
    root = pathlib.Path(sys.argv[2])
    entries = []
    for name in names:
        target = root / name
        target.parent.mkdir(parents=True, exist_ok=True)
        data = draw(name)
        if not target.exists() or target.read_bytes() != data:
            target.write_bytes(data)
        entries.append(f'    <file>{name}</file>')
    qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n" + "\n".join(entries) + \
        "\n  </qresource>\n</RCC>\n"
    (root / "icons.qrc").write_text(qrc)


if __name__ == "__main__":
    main()
