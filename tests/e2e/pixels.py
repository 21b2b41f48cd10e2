#!/usr/bin/env python3
"""Reads pixels of a PNG screenshot.

pixels.py SHOT rgb X Y               prints the colour at the point as R,G,B
pixels.py SHOT count CLASS X Y W H   counts the pixels of a colour class (red, green, ink) or of an
                                     exact colour given as R,G,B inside the rectangle
"""
import struct
import sys
import zlib


def decode(path):
    data = open(path, 'rb').read()
    pos, idat = 8, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            width, height, _depth, ctype = struct.unpack('>IIBB', body[:10])
            bpp = {2: 3, 6: 4}[ctype]
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for k in range(stride):
            a = line[k - bpp] if k >= bpp else 0
            b = prev[k]
            c = prev[k - bpp] if k >= bpp else 0
            if f == 1:
                line[k] = (line[k] + a) & 255
            elif f == 2:
                line[k] = (line[k] + b) & 255
            elif f == 3:
                line[k] = (line[k] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[k] = (line[k] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows, bpp


def matches(kind, r, g, b):
    if kind == 'red':
        return r > 180 and g < 70 and b < 70
    if kind == 'green':
        return g > 90 and r < 60 and b < 60
    if kind == 'ink':
        return r < 120 and g < 120 and b < 120
    return (r, g, b) == tuple(int(v) for v in kind.split(','))


def main():
    rows, bpp = decode(sys.argv[1])
    if sys.argv[2] == 'rgb':
        x, y = int(sys.argv[3]), int(sys.argv[4])
        print('%d,%d,%d' % tuple(rows[y][x * bpp:x * bpp + 3]))
        return
    kind = sys.argv[3]
    x0, y0, w, h = map(int, sys.argv[4:8])
    count = 0
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if matches(kind, *rows[y][x * bpp:x * bpp + 3]):
                count += 1
    print(count)


if __name__ == '__main__':
    main()
