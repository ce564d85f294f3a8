#!/usr/bin/env python3
"""Generates the chromaticity-plane picture behind the white pickers.

Writes src/resources/color_gamut/RGBGamut.png: 2400 x 2600 pixels covering
CIE 1931 x 0.1 .. 0.7 (left to right) and y 0.65 .. 0 (top to bottom) at 4000
pixels per unit. Each pixel shows the sRGB display colour of its chromaticity:
white at D65, fully saturated at and beyond the edges of the sRGB triangle
(out-of-gamut points are moved toward white until no channel is negative),
always at full brightness, with no outline.

Python 3 standard library only; the same run always gives the same bytes:
  python3 tools/gen_rgb_gamut.py
"""

import struct
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "src" / "resources" / "color_gamut" / "RGBGamut.png"

WIDTH = 2400
HEIGHT = 2600
PIXELS_PER_UNIT = 4000.0
X_LEFT = 0.1
Y_TOP = 0.65

# XYZ to linear sRGB (D65 white).
XYZ_TO_RGB = (
    (3.2404542, -1.5371385, -0.4985314),
    (-0.9692660, 1.8760108, 0.0415560),
    (0.0556434, -0.2040259, 1.0572252),
)


def encode(c):
    """Linear level 0..1 to an 8-bit sRGB code."""
    c = min(max(c, 0.0), 1.0)
    v = 12.92 * c if c <= 0.0031308 else 1.055 * c ** (1.0 / 2.4) - 0.055
    return int(v * 255.0 + 0.5)


def display_rgb(x, y):
    """Brightest sRGB colour of chromaticity (x, y), clipped toward white."""
    # XYZ proportional to (x, y, 1 - x - y); the scale drops out below.
    X, Y, Z = x, y, 1.0 - x - y
    rgb = [m[0] * X + m[1] * Y + m[2] * Z for m in XYZ_TO_RGB]
    low = min(rgb)
    if low < 0.0:
        rgb = [c - low for c in rgb]
    high = max(rgb)
    if high <= 0.0:
        return b"\xff\xff\xff"
    return bytes(encode(c / high) for c in rgb)


def rows():
    """Each pixel takes the chromaticity of its centre."""
    for py in range(HEIGHT):
        y = Y_TOP - (py + 0.5) / PIXELS_PER_UNIT
        yield b"".join(display_rgb(X_LEFT + (px + 0.5) / PIXELS_PER_UNIT, y)
                       for px in range(WIDTH))


def filtered(rows_iter):
    """PNG filter Sub on every row: neighbouring pixels differ little."""
    out = bytearray()
    for row in rows_iter:
        sub = bytearray(len(row))
        sub[:3] = row[:3]
        for i in range(3, len(row)):
            sub[i] = (row[i] - row[i - 3]) & 0xFF
        out += b"\x01" + sub
    return bytes(out)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)  # 8-bit RGB
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
           + chunk(b"IDAT", zlib.compress(filtered(rows()), 9)) + chunk(b"IEND", b""))
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_bytes(png)
    print(f"wrote {OUT} ({len(png)} bytes)")


if __name__ == "__main__":
    main()
