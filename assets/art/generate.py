#!/usr/bin/env python3
"""Builds the game's bitmap sheets and application icons from the text art.

    python3 assets/art/generate.py               # writes data/bmp/, packaging/icons/ and the window's icon
    python3 assets/art/generate.py --out DIR     # the same under DIR

Reads palette.txt and one .txt file per sheet from this folder (the format is
described in README.md). Python 3 standard library only; the output is the same
byte for byte on every machine.
"""

import argparse
import os
import struct
import sys
import zlib

ART_DIR = os.path.dirname(os.path.abspath(__file__))
REPO_DIR = os.path.dirname(os.path.dirname(ART_DIR))

# Every sheet the game loads, in the order it loads them.
SHEETS = ["outline", "portraits", "rooms", "spritesheet", "title", "visitors"]
MASK = (255, 0, 255)
ICON_SIZES = [16, 32, 48, 64, 128, 256]
WINDOW_ICON = "src/frame/window_icon.h"


class ArtError(Exception):
    pass


# --- Reading the text art -----------------------------------------------------


def load_palette(path):
    """Maps each palette character to (r, g, b) and keeps the names in order."""
    colours, names = {}, []
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("%"):
                continue
            parts = text.split()
            if len(parts) != 5 or len(parts[0]) != 1:
                raise ArtError(f"{path}:{number}: want: CHAR RED GREEN BLUE NAME")
            char, rgb, name = parts[0], tuple(int(v) for v in parts[1:4]), parts[4]
            if char in colours:
                raise ArtError(f"{path}:{number}: {char!r} is defined twice")
            if any(not 0 <= v <= 255 for v in rgb):
                raise ArtError(f"{path}:{number}: colour values run from 0 to 255")
            if rgb != MASK and all(abs(a - b) <= 24 for a, b in zip(rgb, MASK)):
                raise ArtError(f"{path}:{number}: {name} is too near the mask colour to tell apart")
            colours[char] = rgb
            names.append((char, rgb, name))
    if MASK not in colours.values():
        raise ArtError(f"{path}: the palette needs the mask colour 255 0 255")
    return colours, names


class Image:
    """A grid of palette characters, row by row."""

    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.rows = [[fill] * width for _ in range(height)]

    def put(self, x, y, char):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise ArtError(f"pixel ({x}, {y}) lies outside the {self.width}x{self.height} sheet")
        self.rows[y][x] = char

    def get(self, x, y):
        return self.rows[y][x]

    def region(self, x, y, w, h):
        return [self.rows[y + j][x : x + w] for j in range(h)]


def outline_grid(grid, ink, mask_char):
    """Adds `ink` on every see-through pixel that touches a drawn one (4-way)."""
    h, w = len(grid), len(grid[0])
    out = [row[:] for row in grid]
    for y in range(h):
        for x in range(w):
            if grid[y][x] != mask_char:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < w and 0 <= ny < h and grid[ny][nx] != mask_char:
                    out[y][x] = ink
                    break
    return out


def read_sheet(path, colours):
    """Composes one sheet file into an Image. Returns (image, opaque)."""
    mask_char = next(c for c, rgb in colours.items() if rgb == MASK)
    with open(path, encoding="ascii") as f:
        lines = f.read().split("\n")
    image, opaque = None, False
    i = 0

    def fail(number, message):
        raise ArtError(f"{path}:{number}: {message}")

    while i < len(lines):
        number, text = i + 1, lines[i].strip()
        i += 1
        if not text or text.startswith("%"):
            continue
        words = text.split("--", 1)[0].split()
        verb = words[0]
        if verb == "sheet":
            # sheet WIDTH HEIGHT FILL opaque|masked
            if len(words) != 5 or words[4] not in ("opaque", "masked") or words[3] not in colours:
                fail(number, "want: sheet WIDTH HEIGHT FILLCHAR opaque|masked")
            image = Image(int(words[1]), int(words[2]), words[3])
            opaque = words[4] == "opaque"
            continue
        if image is None:
            fail(number, "the first line must be the sheet line")
        if verb == "cell":
            # cell X Y [outline CHAR] -- label, then grid rows up to a blank line
            if len(words) not in (3, 5) or (len(words) == 5 and words[3] != "outline"):
                fail(number, "want: cell X Y [outline CHAR] -- label")
            x0, y0 = int(words[1]), int(words[2])
            grid = []
            while i < len(lines) and lines[i].strip():
                row = lines[i].strip()
                if row.startswith("%"):
                    i += 1
                    continue
                for char in row:
                    if char not in colours:
                        fail(i + 1, f"{char!r} is not in the palette")
                if grid and len(row) != len(grid[0]):
                    fail(i + 1, f"row is {len(row)} wide, the cell's first row {len(grid[0])}")
                grid.append(list(row))
                i += 1
            if not grid:
                fail(number, "a cell needs at least one row")
            if len(words) == 5:
                if words[4] not in colours:
                    fail(number, f"{words[4]!r} is not in the palette")
                grid = outline_grid(grid, words[4], mask_char)
            for dy, row in enumerate(grid):
                for dx, char in enumerate(row):
                    image.put(x0 + dx, y0 + dy, char)
        elif verb in ("copy", "mirror"):
            # copy|mirror SX SY W H to X Y -- label
            if len(words) != 8 or words[5] != "to":
                fail(number, f"want: {verb} SX SY W H to X Y -- label")
            sx, sy, w, h, x0, y0 = (int(v) for v in words[1:5] + words[6:8])
            block = image.region(sx, sy, w, h)
            for dy, row in enumerate(block):
                if verb == "mirror":
                    row = row[::-1]
                for dx, char in enumerate(row):
                    image.put(x0 + dx, y0 + dy, char)
        else:
            fail(number, f"unknown line {verb!r}")
    if image is None:
        raise ArtError(f"{path}: no sheet line")
    if opaque and any(mask_char in row for row in image.rows):
        raise ArtError(f"{path}: an opaque sheet may not use the mask colour")
    return image, opaque


# --- Writing files --------------------------------------------------------------


def bmp_bytes(image, colours):
    """24-bit bottom-up BMP with the 40-byte BITMAPINFOHEADER."""
    stride = (image.width * 3 + 3) & ~3
    pad = b"\0" * (stride - image.width * 3)
    body = bytearray()
    for row in reversed(image.rows):
        for char in row:
            r, g, b = colours[char]
            body += bytes((b, g, r))
        body += pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, image.width, image.height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return header + info + bytes(body)


def stored_zlib(data):
    """A zlib stream of stored (uncompressed) deflate blocks: identical on every zlib."""
    out = bytearray(b"\x78\x01")
    for start in range(0, max(len(data), 1), 65535):
        block = data[start : start + 65535]
        final = 1 if start + 65535 >= len(data) else 0
        out += struct.pack("<BHH", final, len(block), len(block) ^ 0xFFFF) + block
    out += struct.pack(">I", zlib.adler32(data) & 0xFFFFFFFF)
    return bytes(out)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_indexed(pixels, palette):
    """A 4-bit paletted PNG. `pixels` holds rows of palette indices."""
    if len(palette) > 16:
        raise ArtError("icons take at most 16 colours")
    height, width = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        padded = list(row) + [0] * (len(row) % 2)
        raw.append(0)  # filter type: none
        raw += bytes((padded[i] << 4) | padded[i + 1] for i in range(0, len(padded), 2))
    raw = bytes(raw)
    ihdr = struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)
    plte = b"".join(bytes(rgb) for rgb in palette)
    return (
        b"\x89PNG\r\n\x1a\n"
        + png_chunk(b"IHDR", ihdr)
        + png_chunk(b"PLTE", plte)
        + png_chunk(b"IDAT", stored_zlib(raw))
        + png_chunk(b"IEND", b"")
    )


# --- Icons ------------------------------------------------------------------------


def icon_pixels(image, size, colours, names):
    """Scales a square icon drawing up to `size` pixels, nearest neighbour."""
    if size % image.width or image.width != image.height:
        raise ArtError(f"a {image.width}x{image.height} icon does not scale to {size}")
    order = [c for c, _, _ in names]
    background = order.index(image.get(0, 0))
    scale = size // image.width
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            char = image.get(x // scale, y // scale)
            row.append(background if colours[char] == MASK else order.index(char))
        rows.append(row)
    return rows


def build(colours, names):
    """Every output file as {relative path: bytes}."""
    files = {}
    for name in SHEETS:
        image, _ = read_sheet(os.path.join(ART_DIR, name + ".txt"), colours)
        files[f"data/bmp/{name}.bmp"] = bmp_bytes(image, colours)
    icons, _ = read_sheet(os.path.join(ART_DIR, "icon.txt"), colours)
    palette = [rgb for _, rgb, _ in names]
    for size in ICON_SIZES:
        source = icons_for_size(icons, size)
        files[f"packaging/icons/charles-{size}.png"] = png_indexed(icon_pixels(source, size, colours, names), palette)
    files[WINDOW_ICON] = window_icon_header(icons, colours, names)
    return files


def window_icon_header(sheet, colours, names):
    """The two icon drawings as C++ tables, for the game to put on its window:
    one letter per pixel ('a' is the palette's first colour), see-through
    pixels given the drawing's background as in the installed icons."""
    order = [c for c, _, _ in names]
    lines = [
        "// The game's icon for its window: the drawings of the installed icons",
        "// (packaging/icons/), made from assets/art/icon.txt by assets/art/generate.py.",
        "// Do not edit; run the generator.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "// 0xAARRGGBB of each letter of the drawings, from 'a' on.",
        "constexpr uint32_t ICON_COLOURS[] = {",
    ]
    for _, (r, g, b), name in names:
        lines.append(f"    0xFF{r:02X}{g:02X}{b:02X}, // {name}")
    lines.append("};")
    for size in (16, 32):
        image = icons_for_size(sheet, size)
        lines += ["", f"constexpr const char* ICON_{size}[{size}] = {{"]
        pixels = icon_pixels(image, size, colours, names)
        for row in pixels:
            lines.append('    "' + "".join(chr(ord("a") + i) for i in row) + '",')
        lines.append("};")
    return ("\n".join(lines) + "\n").encode("ascii")


def icons_for_size(sheet, size):
    """The icon sheet holds a 16x16 and a 32x32 drawing side by side; each size
    uses the largest drawing it is a whole multiple of."""
    small = Image(16, 16, ".")
    small.rows = sheet.region(0, 0, 16, 16)
    large = Image(32, 32, ".")
    large.rows = sheet.region(16, 0, 32, 32)
    return large if size % 32 == 0 else small


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=REPO_DIR, help="root to write data/bmp/, packaging/icons/ and the window's icon under")
    args = parser.parse_args(argv)
    try:
        colours, names = load_palette(os.path.join(ART_DIR, "palette.txt"))
        files = build(colours, names)
    except ArtError as error:
        print(f"generate.py: {error}", file=sys.stderr)
        return 1
    for relative, data in sorted(files.items()):
        path = os.path.join(args.out, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    print(f"wrote {len(files)} files under {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
