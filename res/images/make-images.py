#!/usr/bin/env python3
"""Draws MORVA's pictures and writes them next to this script.

    toolbar.bmp  the toolbar strip: six 16 x 15 buttons side by side, 96 x 15, 24 bits, uncompressed
    morva.ico    the window icon: 32 x 32 and 16 x 16 in 16 colours, 16 x 16 in 256 colours, with masks
    morva.png    64 x 64 RGBA for the desktop entry

Plain Python 3 with no imaging library, so it runs wherever Python does.
The small pictures are pixel grids (one character a pixel) because at 16 pixels every pixel is
placed by hand; the PNG is drawn from shapes with 4 x 4 supersampling.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# --- toolbar -----------------------------------------------------------------------------------

# The toolbar shows the strip as stored, so '.' is the classic light grey of a button face.
TOOLBAR_BACKGROUND = (192, 192, 192)

TOOLBAR_COLOURS = {
    ".": TOOLBAR_BACKGROUND,
    "k": (0, 0, 0),
    "w": (255, 255, 255),
    "g": (128, 128, 128),  # lines of text
    "l": (224, 224, 224),  # folded corner of the page
    "B": (112, 72, 0),  # folder outline
    "y": (232, 184, 48),  # folder back
    "Y": (255, 224, 112),  # folder front, lit
    "n": (24, 56, 152),  # disk body
    "N": (8, 24, 88),  # disk outline
    "s": (176, 176, 184),  # disk shutter, pencil ferrule
    "D": (0, 96, 0),  # check mark outline
    "G": (0, 176, 0),  # check mark
    "p": (240, 128, 144),  # eraser
    "a": (255, 232, 96),  # pencil body, lit side
    "o": (224, 152, 0),  # pencil body, shaded side
    "t": (240, 208, 160),  # bare wood
    "T": (136, 96, 48),  # wood outline
}

# In button order: New, Open, Save, Answer mode, Edit mode, Comment.
TOOLBAR_BUTTONS = [
    [  # New: a blank page with a folded corner
        "................",
        "...kkkkkkk......",
        "...kwwwwwkk.....",
        "...kwwwwwklk....",
        "...kwwwwwkllk...",
        "...kwwwwwkkkkk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kkkkkkkkkkk..",
        "................",
    ],
    [  # Open: a folder with its front swung open
        "................",
        "................",
        "..BBBB..........",
        ".ByyyyB.........",
        ".ByyyyyBBBBBB...",
        ".ByyyyyyyyyyB...",
        ".ByyyyyyyyyyB...",
        ".ByyyBBBBBBBBBBB",
        ".ByyBYYYYYYYYYYB",
        ".ByBYYYYYYYYYYB.",
        ".ByBYYYYYYYYYYB.",
        ".BBYYYYYYYYYYB..",
        ".BBYYYYYYYYYYB..",
        ".BBBBBBBBBBBB...",
        "................",
    ],
    [  # Save: a disk with a label and a shutter
        "................",
        ".NNNNNNNNNNNNN..",
        ".NnwwwwwwwwwnnN.",
        ".NnwgggggggwnnN.",
        ".NnwwwwwwwwwnnN.",
        ".NnwgggggggwnnN.",
        ".NnwwwwwwwwwnnN.",
        ".NnnnnnnnnnnnnN.",
        ".NnnsssssssnnnN.",
        ".NnnsNNssssnnnN.",
        ".NnnsNNssssnnnN.",
        ".NnnsNNssssnnnN.",
        ".NnnsssssssnnnN.",
        ".NNNNNNNNNNNNNN.",
        "................",
    ],
    [  # Answer mode: a check mark
        "................",
        "................",
        "............DD..",
        "...........DGGD.",
        "..........DGGGD.",
        ".........DGGGD..",
        "..DD....DGGGD...",
        ".DGGD..DGGGD....",
        ".DGGGDDGGGD.....",
        "..DGGGGGGD......",
        "...DGGGGD.......",
        "....DGGD........",
        ".....DD.........",
        "................",
        "................",
    ],
    [  # Edit mode: a pencil
        "................",
        "............kk..",
        "...........kppk.",
        "..........kpppk.",
        ".........ksspk..",
        "........ksssk...",
        ".......kaaok....",
        "......kaaok.....",
        ".....kaaok......",
        "....kaaok.......",
        "...Tttok........",
        "...TttT.........",
        "...kTT..........",
        "...k............",
        "................",
    ],
    [  # Comment: a speech balloon with two lines of text
        "................",
        "...kkkkkkkkkk...",
        "..kwwwwwwwwwwk..",
        ".kwwwwwwwwwwwwk.",
        ".kwwggggggggwwk.",
        ".kwwwwwwwwwwwwk.",
        ".kwwggggggwwwwk.",
        ".kwwwwwwwwwwwwk.",
        "..kwwwwwwwwwwk..",
        "...kwwkkkkkkk...",
        "...kwk..........",
        "..kwk...........",
        "..kk............",
        "................",
        "................",
    ],
]

# --- icon --------------------------------------------------------------------------------------

# A question sheet: the question's two lines at the top, then four answer boxes, the third ticked.
# '.' is transparent.
ICON_32 = [
    "....kkkkkkkkkkkkkkkkkk..........",
    "....kwwwwwwwwwwwwwwwwkk.........",
    "....kwwwwwwwwwwwwwwwwksk........",
    "....kwwnnnnnnnnnnnnnwkssk.......",
    "....kwwwwwwwwwwwwwwwwksssk......",
    "....kwwnnnnnnnnnnwwwwkssssk.....",
    "....kwwwwwwwwwwwwwwwwkkkkkkk....",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    "....kwwnnnnnwwwwwwwwwwwwwwwk....",
    "....kwwnwwwnwwwwwwwwwwwwwwwk....",
    "....kwwnwwwnwwgggggggggggwwk....",
    "....kwwnwwwnwwwwwwwwwwwwwwwk....",
    "....kwwnnnnnwwwwwwwwwwwwwwwk....",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    "....kwwnnnnnwwwwwwwwwwwwwwwk....",
    "....kwwnwwwnwwwwwwwwwwwwwwwk....",
    "....kwwnwwwnwwgggggggggwwwwk....",
    "....kwwnwwwnwwwwwwwwwwwwwwwk....",
    "....kwwnnnnnwwrrwwwwwwwwwwwk....",
    "....kwwwwwwwwrrrwwwwwwwwwwwk....",
    "....kwwnrnnnrrrwwwwwwwwwwwwk....",
    "....kwwrrrwrrrwwwwwwwwwwwwwk....",
    "....kwwnrrrrrwggggggggggwwwk....",
    "....kwwnwrrrwwwwwwwwwwwwwwwk....",
    "....kwwnnnrnwwwwwwwwwwwwwwwk....",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    "....kwwnnnnnwwwwwwwwwwwwwwwk....",
    "....kwwnwwwnwwwwwwwwwwwwwwwk....",
    "....kwwnwwwnwwgggggggwwwwwwk....",
    "....kwwnwwwnwwwwwwwwwwwwwwwk....",
    "....kwwnnnnnwwwwwwwwwwwwwwwk....",
    "....kkkkkkkkkkkkkkkkkkkkkkkk....",
]

ICON_16 = [
    "..kkkkkkkkk.....",
    "..kwwwwwwwkk....",
    "..kwnnnnnwksk...",
    "..kwwwwwwwkkkk..",
    "..kwnnwggggwwk..",
    "..kwnnwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwnnwgggggwk..",
    "..kwnnwwwwwwwk..",
    "..kwwwwwwrrwwk..",
    "..kwrrwwrrwggk..",
    "..kwwrrrrwwwwk..",
    "..kwwwrrwwwwwk..",
    "..kwnnwggggwwk..",
    "..kwnnwwwwwwwk..",
    "..kkkkkkkkkkkk..",
]

# The standard 16-colour palette, in its usual order, for the 4-bit images.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
ICON_16_COLOURS = {"k": (0, 0, 0), "w": (255, 255, 255), "s": (192, 192, 192), "g": (128, 128, 128),  # lines of text
                   "n": (0, 0, 128), "r": (255, 0, 0)}
# The 256-colour image may use softer colours of its own.
ICON_256_COLOURS = {"k": (40, 40, 48), "w": (255, 255, 255), "s": (200, 208, 216), "g": (136, 136, 144),
                    "n": (32, 80, 176), "r": (220, 32, 32)}


def grid_pixels(rows, colours, width, height):
    """Rows of characters -> rows of RGB tuples; '.' is None (transparent) unless it has a colour."""
    if len(rows) != height or any(len(row) != width for row in rows):
        raise SystemExit(f"a picture is not {width} x {height}: {rows[0]!r}")
    try:
        return [[None if ch == "." and "." not in colours else colours[ch] for ch in row] for row in rows]
    except KeyError as e:
        raise SystemExit(f"no colour for {e}")


# --- file writers ------------------------------------------------------------------------------

def bmp24(pixels):
    """Uncompressed bottom-up 24-bit BMP with a 40-byte info header."""
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        body += line + bytes(stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(body), 0, 0, 14 + len(info))
    return head + info + bytes(body)


def ico_image(pixels, palette, bits):
    """One icon image: info header (height doubled), palette, colour bits, AND mask (1 = transparent)."""
    height, width = len(pixels), len(pixels[0])
    palette = palette + [(0, 0, 0)] * ((1 << bits) - len(palette))
    index = {c: i for i, c in enumerate(palette)}
    colour_stride = ((width * bits + 31) // 32) * 4
    mask_stride = ((width + 31) // 32) * 4
    colour, mask = bytearray(), bytearray()
    for row in reversed(pixels):
        # Transparent pixels carry index 0 (black) so that AND-then-XOR leaves the background alone.
        idx = [0 if p is None else index[p] for p in row]
        if bits == 4:
            line = bytes((idx[i] << 4) | idx[i + 1] for i in range(0, width, 2))
        else:
            line = bytes(idx)
        colour += line + bytes(colour_stride - len(line))
        m = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p is None:
                m[x // 8] |= 0x80 >> (x % 8)
        mask += m
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, len(colour) + len(mask), 0, 0, 0, 0)
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return info + pal + bytes(colour) + bytes(mask)


def ico(images):
    """images: list of (width, height, bits, image bytes)."""
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = len(head) + 16 * len(images)
    entries, data = b"", b""
    for width, height, bits, blob in images:
        colours = (1 << bits) if bits < 8 else 0
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, colours, 0, 1, bits, len(blob), offset)
        offset += len(blob)
        data += blob
    return head + entries + data


def png_rgba(pixels):
    """pixels: rows of (r, g, b, a)."""
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    ihdr = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# --- the PNG, drawn from shapes ------------------------------------------------------------------

def in_polygon(x, y, points):
    inside = False
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def near_polyline(x, y, points, half_width):
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        if math.hypot(x - x0 - t * dx, y - y0 - t * dy) <= half_width:
            return True
    return False


def draw_png(size):
    """The 32-pixel icon's picture drawn from shapes: straight edges stay on the pixel grid at twice
    the size, the fold and the tick come out smooth."""
    scale = size / 32.0

    def rect(x0, y0, x1, y1):
        return lambda x, y: x0 <= x < x1 and y0 <= y < y1

    ink, blue, grey = (40, 40, 48), (32, 80, 176), (136, 136, 144)
    shapes = [  # (test(x, y) in the icon's pixel units, colour), painted in order
        (lambda x, y: in_polygon(x, y, [(4, 0), (21.5, 0), (28, 6.5), (28, 32), (4, 32)]), (255, 255, 255)),
        (lambda x, y: in_polygon(x, y, [(21.5, 0.5), (27.5, 6.5), (21.5, 6.5)]), (200, 208, 216)),
        (rect(4, 0, 21.5, 1), ink), (rect(4, 0, 5, 32), ink), (rect(4, 31, 28, 32), ink),
        (rect(27, 6.5, 28, 32), ink), (rect(21, 0, 22, 7), ink), (rect(21, 6, 28, 7), ink),
        (lambda x, y: near_polyline(x, y, [(21.5, 0.5), (27.5, 6.5)], 0.5), ink),
        (rect(7, 3, 20, 4), blue), (rect(7, 5, 17, 6), blue),
    ]
    for top, end in ((8, 25), (14, 23), (20, 24), (26, 21)):
        shapes += [(rect(7, top, 12, top + 5), blue), (rect(8, top + 1, 11, top + 4), (255, 255, 255)),
                   (rect(14, top + 2, end, top + 3), grey)]
    shapes.append((lambda x, y: near_polyline(x, y, [(8.5, 21.5), (10.6, 23.6), (15.4, 18.8)], 1.0), (220, 32, 32)))

    n = 4  # n x n samples a pixel
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            total, covered = [0, 0, 0], 0
            for sy in range(n):
                for sx in range(n):
                    x, y = (px + (sx + 0.5) / n) / scale, (py + (sy + 0.5) / n) / scale
                    colour = None
                    for test, c in shapes:
                        if test(x, y):
                            colour = c
                    if colour:
                        total = [t + c for t, c in zip(total, colour)]
                        covered += 1
            if covered:
                row.append(tuple(round(t / covered) for t in total) + (round(255 * covered / (n * n)),))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def main():
    strip = [[] for _ in range(15)]
    for button in TOOLBAR_BUTTONS:
        for y, row in enumerate(grid_pixels(button, TOOLBAR_COLOURS, 16, 15)):
            strip[y] += row
    with open(os.path.join(HERE, "toolbar.bmp"), "wb") as f:
        f.write(bmp24(strip))

    i32 = grid_pixels(ICON_32, ICON_16_COLOURS, 32, 32)
    i16 = grid_pixels(ICON_16, ICON_16_COLOURS, 16, 16)
    i16_256 = grid_pixels(ICON_16, ICON_256_COLOURS, 16, 16)
    used_256 = sorted(set(ICON_256_COLOURS.values()))
    with open(os.path.join(HERE, "morva.ico"), "wb") as f:
        f.write(ico([
            (32, 32, 4, ico_image(i32, VGA16, 4)),
            (16, 16, 4, ico_image(i16, VGA16, 4)),
            (16, 16, 8, ico_image(i16_256, used_256, 8)),
        ]))

    with open(os.path.join(HERE, "morva.png"), "wb") as f:
        f.write(png_rgba(draw_png(64)))


if __name__ == "__main__":
    main()
