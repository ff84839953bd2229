#!/usr/bin/env python3
"""Converts an X window dump (xwd, 24/32 bits per pixel, as Xvfb gives) to PNG: xwd2png.py IN OUT
[X,Y,W,H] (the last keeps only that rectangle of the picture)."""
import struct, sys, zlib

data = open(sys.argv[1], 'rb').read()
fields = struct.unpack('>25I', data[:100])
header_size, _, _, depth, width, height = fields[:6]
byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
ncolors = fields[19]
pixels = data[header_size + ncolors * 12:]
step = bits_per_pixel // 8
if step not in (3, 4):
    sys.exit('only 24 or 32 bits per pixel are read')
rows = []
for y in range(height):
    line = pixels[y * bytes_per_line: y * bytes_per_line + width * step]
    rgb = bytearray(width * 3)
    if byte_order == 0:  # least significant byte first: B G R
        rgb[0::3] = line[2::step]
        rgb[1::3] = line[1::step]
        rgb[2::3] = line[0::step]
    else:
        rgb[0::3] = line[step - 3::step]
        rgb[1::3] = line[step - 2::step]
        rgb[2::3] = line[step - 1::step]
    rows.append(b'\x00' + bytes(rgb))

if len(sys.argv) > 3:
    x, y, w, h = (int(v) for v in sys.argv[3].split(','))
    w, h = min(w, width - x), min(h, height - y)
    rows = [b'\x00' + r[1 + x * 3: 1 + (x + w) * 3] for r in rows[y:y + h]]
    width, height = w, h

def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
