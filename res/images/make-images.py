#!/usr/bin/env python3
"""Draws MORVA's pictures and writes them next to this script.

    toolbar.bmp  the toolbar strip: six 16 x 15 buttons side by side, 96 x 15, 24 bits, uncompressed
    morva.ico    the window icon: 32 x 32 and 16 x 16 in 16 colours, 16 x 16 in 256 colours, with masks
    toolbar@1.5x.png, toolbar@2x.png  the strip for screens of 1.5 and 2 device pixels a pixel
    morva@1.5x.png, morva@2x.png      the window icon at 48 and 64 for those screens
    hicolor/N.png, hicolor/morva.svg  the desktop icon at 16 to 256 and as a drawing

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


# --- pictures drawn from shapes ----------------------------------------------------------------
#
# The larger pictures are drawn from shapes given in the 1x picture's pixel units, so that the
# same drawing serves every scale. Edges are snapped to the target's pixel grid, a stroke is a
# whole number of pixels wide and lies on pixel centres (odd widths) or edges (even), so straight
# lines come out crisp at every scale and only slanted edges are smoothed.
#
#   ("rect", x0, y0, x1, y1, colour)         filled, corners in units
#   ("fill", [(x, y), ...], colour)           a filled polygon
#   ("stroke", [(x, y), ...], width, colour, closed)   width in units, round ends and joins


def in_polygon(x, y, points):
    inside = False
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def near_polyline(x, y, points, half_width):
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy or 1)))
        if math.hypot(x - x0 - t * dx, y - y0 - t * dy) <= half_width:
            return True
    return False


def stroke_pixels(width, scale):
    return max(1, round(width * scale))


def device_shapes(shapes, scale):
    """The shapes in target pixels, snapped: a list of (test(x, y), bounding box, colour)."""
    out = []
    for shape in shapes:
        kind = shape[0]
        if kind == "rect":
            _, x0, y0, x1, y1, colour = shape
            a, b = round(x0 * scale), round(y0 * scale)
            c, d = max(a + 1, round(x1 * scale)), max(b + 1, round(y1 * scale))
            out.append((lambda x, y, a=a, b=b, c=c, d=d: a <= x < c and b <= y < d, (a, b, c, d), colour))
        elif kind == "fill":
            _, points, colour = shape
            pts = [(round(x * scale - 0.5) + 0.5, round(y * scale - 0.5) + 0.5) for x, y in points]
            box = (min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts), max(p[1] for p in pts))
            out.append((lambda x, y, pts=pts: in_polygon(x, y, pts), box, colour))
        else:
            _, points, width, colour, closed = shape
            w = stroke_pixels(width, scale)
            off = 0.5 if w % 2 else 0.0
            pts = [(round(x * scale - off) + off, round(y * scale - off) + off) for x, y in points]
            if closed:
                pts = pts + pts[:1]
            h = w / 2
            box = (min(p[0] for p in pts) - h, min(p[1] for p in pts) - h,
                   max(p[0] for p in pts) + h, max(p[1] for p in pts) + h)
            out.append((lambda x, y, pts=pts, h=h: near_polyline(x, y, pts, h), box, colour))
    return out


def rasterise(shapes, width, height, scale):
    """RGBA rows of the shapes drawn at `scale` onto a transparent picture of width x height units,
    with 4 x 4 samples a pixel."""
    size_x, size_y = int(width * scale + 0.5), int(height * scale + 0.5)  # halves up
    drawn = list(reversed(device_shapes(shapes, scale)))  # the topmost first
    n = 4
    pixels = []
    for py in range(size_y):
        row = []
        live = [s for s in drawn if s[1][1] <= py + 1 and s[1][3] >= py]
        for px in range(size_x):
            here = [s for s in live if s[1][0] <= px + 1 and s[1][2] >= px]
            total, covered = [0, 0, 0], 0
            for sy in range(n):
                for sx in range(n):
                    x, y = px + (sx + 0.5) / n, py + (sy + 0.5) / n
                    for test, _, colour in here:
                        if test(x, y):
                            total = [t + c for t, c in zip(total, colour)]
                            covered += 1
                            break
            if covered:
                row.append(tuple(round(t / covered) for t in total) + (round(255 * covered / (n * n)),))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def svg(shapes, width, height):
    """The shapes as an SVG drawing of width x height units."""
    def colour(c):
        return "#%02x%02x%02x" % c

    def points(pts):
        return " ".join(f"{x:g},{y:g}" for x, y in pts)

    body = []
    for shape in shapes:
        if shape[0] == "rect":
            _, x0, y0, x1, y1, c = shape
            body.append(f'<rect x="{x0:g}" y="{y0:g}" width="{x1 - x0:g}" height="{y1 - y0:g}" fill="{colour(c)}"/>')
        elif shape[0] == "fill":
            body.append(f'<polygon points="{points(shape[1])}" fill="{colour(shape[2])}"/>')
        else:
            _, pts, w, c, closed = shape
            tag = "polygon" if closed else "polyline"
            body.append(f'<{tag} points="{points(pts)}" fill="none" stroke="{colour(c)}" stroke-width="{w:g}" '
                        'stroke-linecap="round" stroke-linejoin="round"/>')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n'
            + "\n".join("  " + line for line in body) + "\n</svg>\n")


C = {k: v for k, v in TOOLBAR_COLOURS.items() if k != "."}


def pencil():
    """The pencil, from its tip at the bottom left up to the eraser at the top right."""
    tip, d, p = (3.2, 12.8), (1 / math.sqrt(2), -1 / math.sqrt(2)), (1 / math.sqrt(2), 1 / math.sqrt(2))
    half = 1.7

    def at(t, s):
        return (tip[0] + d[0] * t + p[0] * s, tip[1] + d[1] * t + p[1] * s)

    def band(t0, t1):
        return [at(t0, -half), at(t1, -half), at(t1, half), at(t0, half)]

    outline = [at(0, 0), at(3.2, -half), at(13.6, -half), at(14.4, -half + 0.6), at(14.4, half - 0.6),
               at(13.6, half), at(3.2, half)]
    return [
        ("fill", outline, C["k"]),
        ("fill", [at(0, 0), at(3.2, -half), at(3.2, half)], C["t"]),
        ("fill", [at(0, 0), at(1.2, -0.64), at(1.2, 0.64)], C["T"]),
        ("fill", band(3.2, 11.0)[:2] + [at(11.0, 0), at(3.2, 0)], C["a"]),
        ("fill", [at(3.2, 0), at(11.0, 0)] + band(3.2, 11.0)[2:], C["o"]),
        ("fill", band(11.0, 12.4), C["s"]),
        ("fill", [at(12.4, -half), at(13.6, -half), at(14.4, -half + 0.6), at(14.4, half - 0.6), at(13.6, half),
                  at(12.4, half)], C["p"]),
        ("stroke", outline, 0.5, C["k"], True),
    ]


# In button order, in the 16 x 15 picture's units.
TOOLBAR_SHAPES = [
    [  # New: a blank page with a folded corner, and the faint lines of a ruled sheet
        ("fill", [(3.5, 1.5), (9.5, 1.5), (13.5, 5.5), (13.5, 13.5), (3.5, 13.5)], C["w"]),
        ("rect", 5, 7.5, 12, 8, C["l"]), ("rect", 5, 9.5, 12, 10, C["l"]), ("rect", 5, 11.5, 12, 12, C["l"]),
        ("fill", [(9.5, 1.5), (13.5, 5.5), (9.5, 5.5)], C["l"]),
        ("stroke", [(3.5, 1.5), (9.5, 1.5), (13.5, 5.5), (13.5, 13.5), (3.5, 13.5)], 0.5, C["k"], True),
        ("stroke", [(9.5, 1.5), (9.5, 5.5), (13.5, 5.5)], 0.5, C["k"], False),
    ],
    [  # Open: a folder with its front swung open
        ("fill", [(1.5, 13.5), (1.5, 3.5), (2.5, 2.5), (5.5, 2.5), (6.5, 4.5), (12.5, 4.5), (12.5, 13.5)], C["y"]),
        ("stroke", [(1.5, 13.5), (1.5, 3.5), (2.5, 2.5), (5.5, 2.5), (6.5, 4.5), (12.5, 4.5), (12.5, 13.5)], 0.5,
         C["B"], True),
        ("fill", [(4.5, 7.5), (15.5, 7.5), (12.5, 13.5), (1.5, 13.5)], C["Y"]),
        ("stroke", [(4.5, 7.5), (15.5, 7.5), (12.5, 13.5), (1.5, 13.5)], 0.5, C["B"], True),
    ],
    [  # Save: a disk with a label and a shutter
        ("fill", [(1.5, 1.5), (13.5, 1.5), (14.5, 2.5), (14.5, 13.5), (1.5, 13.5)], C["n"]),
        ("stroke", [(1.5, 1.5), (13.5, 1.5), (14.5, 2.5), (14.5, 13.5), (1.5, 13.5)], 0.5, C["N"], True),
        ("rect", 3, 2, 12, 7, C["w"]),
        ("rect", 4, 3.25, 11, 3.75, C["g"]), ("rect", 4, 5.25, 11, 5.75, C["g"]),
        ("rect", 4, 8, 11, 13, C["s"]), ("rect", 5, 9, 7, 12, C["N"]),
    ],
    [  # Answer mode: a check mark
        ("stroke", [(2.6, 8.0), (5.6, 11.0), (13.0, 3.4)], 3.0, C["D"], False),
        ("stroke", [(2.6, 8.0), (5.6, 11.0), (13.0, 3.4)], 1.6, C["G"], False),
    ],
    pencil(),  # Edit mode
    [  # Comment: a speech balloon with two lines of text
        ("fill", [(3, 1.5), (13, 1.5), (14.5, 3), (14.5, 7), (13, 8.5), (6.5, 8.5), (2.5, 12.5), (3.5, 8.5),
                  (3, 8.5), (1.5, 7), (1.5, 3)], C["w"]),
        ("stroke", [(3, 1.5), (13, 1.5), (14.5, 3), (14.5, 7), (13, 8.5), (6.5, 8.5), (2.5, 12.5), (3.5, 8.5),
                    (3, 8.5), (1.5, 7), (1.5, 3)], 0.5, C["k"], True),
        ("rect", 4, 4, 12, 4.5, C["g"]), ("rect", 4, 6, 10, 6.5, C["g"]),
    ],
]


def icon_shapes():
    """The window icon, a question sheet, in the 32-pixel icon's units."""
    ink, blue, grey, white = (40, 40, 48), (32, 80, 176), (136, 136, 144), (255, 255, 255)
    page = [(4.5, 0.5), (21.5, 0.5), (27.5, 6.5), (27.5, 31.5), (4.5, 31.5)]
    shapes = [
        ("fill", page, white),
        ("fill", [(21.5, 0.5), (27.5, 6.5), (21.5, 6.5)], (200, 208, 216)),
        ("stroke", page, 1, ink, True),
        ("stroke", [(21.5, 0.5), (21.5, 6.5), (27.5, 6.5)], 1, ink, False),
        ("rect", 7, 3, 20, 4, blue), ("rect", 7, 5, 17, 6, blue),
    ]
    for top, end in ((8, 25), (14, 23), (20, 24), (26, 21)):
        shapes += [("rect", 7, top, 12, top + 5, blue), ("rect", 8, top + 1, 11, top + 4, white),
                   ("rect", 14, top + 2, end, top + 3, grey)]
    shapes.append(("stroke", [(8.5, 21.5), (10.6, 23.6), (15.4, 18.8)], 2.0, (220, 32, 32), False))
    return shapes


def write(name, data):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def main():
    strip = [[] for _ in range(15)]
    for button in TOOLBAR_BUTTONS:
        for y, row in enumerate(grid_pixels(button, TOOLBAR_COLOURS, 16, 15)):
            strip[y] += row
    write("toolbar.bmp", bmp24(strip))
    # The same buttons for screens of 1.5 and 2 device pixels a pixel, drawn at that size.
    for scale, suffix in ((1.5, "@1.5x"), (2, "@2x")):
        buttons = [rasterise(shapes, 16, 15, scale) for shapes in TOOLBAR_SHAPES]
        write(f"toolbar{suffix}.png", png_rgba([sum((b[y] for b in buttons), []) for y in range(len(buttons[0]))]))

    i32 = grid_pixels(ICON_32, ICON_16_COLOURS, 32, 32)
    i16 = grid_pixels(ICON_16, ICON_16_COLOURS, 16, 16)
    i16_256 = grid_pixels(ICON_16, ICON_256_COLOURS, 16, 16)
    used_256 = sorted(set(ICON_256_COLOURS.values()))
    write("morva.ico", ico([
        (32, 32, 4, ico_image(i32, VGA16, 4)),
        (16, 16, 4, ico_image(i16, VGA16, 4)),
        (16, 16, 8, ico_image(i16_256, used_256, 8)),
    ]))
    shapes = icon_shapes()
    for scale, suffix in ((1.5, "@1.5x"), (2, "@2x")):
        write(f"morva{suffix}.png", png_rgba(rasterise(shapes, 32, 32, scale)))

    # The desktop's sizes: the hand-placed 16, the others drawn at their size.
    write("hicolor/16.png", png_rgba([[(0, 0, 0, 0) if p is None else p + (255,) for p in row] for row in i16_256]))
    for size in (22, 24, 32, 48, 64, 128, 256):
        write(f"hicolor/{size}.png", png_rgba(rasterise(shapes, 32, 32, size / 32)))
    write("hicolor/morva.svg", svg(shapes, 32, 32))


if __name__ == "__main__":
    main()
