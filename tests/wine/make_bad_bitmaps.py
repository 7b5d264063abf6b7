#!/usr/bin/env python3
"""Writes the bitmap files of PictureResources.rc: palette bitmaps that lie wholly inside their
resource, and ones that do not or are no palette bitmaps. Usage: make_bad_bitmaps.py FOLDER"""
import os
import struct
import sys


def bitmap(path, width, height, bits, used=0, compression=0, header_size=40, colours=None, cut=0,
           fill=0):
    """A BMP file; colours is how many colour-table entries follow the header, cut how many bytes
    are missing at its end, fill the colour index of every pixel."""
    count = used if used else (1 << bits if bits <= 8 else 0)
    if colours is None:
        colours = count
    row = ((width * bits + 31) // 32) * 4
    # A bitmap whose rows could not fit anywhere gets a few bytes only.
    pixels = bytes([fill]) * min(row * abs(height), 1 << 20)
    header = struct.pack('<IiiHHIIiiII', header_size, width, height, 1, bits, compression, 0,
                         2835, 2835, used, 0)
    table = b''.join(struct.pack('<BBBB', i % 256, i * 3 % 256, i * 7 % 256, 0)
                     for i in range(colours))
    body = header + table + pixels
    if cut:
        body = body[:-cut]
    with open(path, 'wb') as file:
        file.write(b'BM' + struct.pack('<IHHI', 14 + len(body), 0, 0, 14 + len(header) + len(table)))
        file.write(body)


folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
made = {
    'palette8': dict(width=5, height=3, bits=8),
    'plain': dict(width=5, height=3, bits=8, fill=200),
    'palette4': dict(width=3, height=2, bits=4, used=16),
    'palette1': dict(width=9, height=2, bits=1),
    'pixels-cut': dict(width=5, height=3, bits=8, cut=1),
    'table-cut': dict(width=5, height=3, bits=8, colours=100),
    'true-colour': dict(width=4, height=4, bits=24),
    'too-many-colours': dict(width=4, height=4, bits=8, used=257),
    'run-length': dict(width=4, height=4, bits=8, compression=1),
    'top-down': dict(width=4, height=-4, bits=8),
    'no-width': dict(width=0, height=4, bits=8),
    'header-too-long': dict(width=4, height=4, bits=8, header_size=0x7FFFFFFF),
    'header-too-short': dict(width=4, height=4, bits=8, header_size=12),
    'huge-rows': dict(width=0x7FFFFFFF, height=0x7FFFFFFF, bits=8),
}
for name, shape in made.items():
    bitmap(os.path.join(folder, name + '.bmp'), **shape)
