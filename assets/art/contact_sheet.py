#!/usr/bin/env python3
"""Renders the committed sheets for looking at, four times their size, into docs/art/:

    contact-sheet.png   every sheet, cell by cell, see-through pixels as a checker
    day-roaming.png     the day as the level view lays it out: bars, rooms, Charles, a prompt
    day-talking.png     the same with the dialogue box, a portrait and a line of text
    day-activities.png  eating at the table, asleep in bed, after the accident
    final.png           Jane at the bedside
    collapse.png        the nurse and the doctor at the bedside
    title.png           the title picture with its menu
    before-after.png    with --before REV only: every cell that differs from the
                        sheets committed at REV, then and now, at 1x and enlarged

    python3 assets/art/contact_sheet.py [--before REV]

Reads data/bmp/*.bmp (run generate.py first). The lines in the dialogue boxes
are the game's own, read from src/talk/catalogue.cpp: a mock-up names a
conversation and a speaker, and shows that speaker's first line in it, wrapped
as the game wraps it. Text is drawn with Allegro 4's built-in font, reached
through ctypes, as the game draws it; without the library the text is left out.
Python 3 standard library (and git, for --before) only.
"""

import argparse
import ctypes
import ctypes.util
import io
import os
import re
import struct
import subprocess
import sys
import zlib

ART_DIR = os.path.dirname(os.path.abspath(__file__))
REPO_DIR = os.path.dirname(os.path.dirname(ART_DIR))
OUT_DIR = os.path.join(REPO_DIR, "docs", "art")
CATALOGUE = os.path.join(REPO_DIR, "src", "talk", "catalogue.cpp")
SCALE = 4

BLACK = (0, 0, 0)
AMBER = (213, 140, 37)
MASK = (255, 0, 255)


# --- Files --------------------------------------------------------------------------


def read_bmp(path, data=None):
    """A 24-bit bottom-up BMP as a Picture, from its file or from its bytes."""
    if data is None:
        with open(path, "rb") as f:
            data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    size, width, height, _, bpp = struct.unpack_from("<IiiHH", data, 14)
    if size != 40 or bpp != 24 or height <= 0:
        raise ValueError(f"{path}: not a 24-bit bottom-up BMP with the 40-byte header")
    stride = (width * 3 + 3) & ~3
    pic = Picture(width, height)
    for y in range(height):
        row = offset + (height - 1 - y) * stride
        for x in range(width):
            b, g, r = data[row + 3 * x : row + 3 * x + 3]
            pic.pixels[y][x] = (r, g, b)
    return pic


def write_png(path, pic, scale=1):
    raw = bytearray()
    for y in range(pic.height * scale):
        raw.append(0)
        for x in range(pic.width * scale):
            raw += bytes(pic.pixels[y // scale][x // scale])

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", pic.width * scale, pic.height * scale, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# --- Allegro's font -------------------------------------------------------------------


class Font:
    """Allegro 4's built-in 8x8 font, drawn through the library itself."""

    def __init__(self):
        self.lib = None
        name = ctypes.util.find_library("alleg") or "liballeg.so.4.4"
        try:
            lib = ctypes.CDLL(name)
        except OSError:
            return
        system_none = (ord("N") << 24) | (ord("O") << 16) | (ord("N") << 8) | ord("E")
        err = ctypes.c_int(0)
        lib.install_allegro.argtypes = [ctypes.c_int, ctypes.POINTER(ctypes.c_int), ctypes.c_void_p]
        if lib.install_allegro(system_none, ctypes.byref(err), None) != 0:
            return
        lib.set_color_depth(8)
        lib.create_bitmap.restype = ctypes.c_void_p
        lib.create_bitmap.argtypes = [ctypes.c_int, ctypes.c_int]
        lib.textout_ex.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_char_p] + [ctypes.c_int] * 4
        lib.getpixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        lib.clear_to_color.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.destroy_bitmap.argtypes = [ctypes.c_void_p]
        self.font = ctypes.c_void_p.in_dll(lib, "font").value
        self.lib = lib

    def mask(self, text):
        """Rows of booleans: which pixels of the text's 8-pixel-high strip are ink."""
        if not self.lib or not text:
            return [[False] * (8 * len(text)) for _ in range(8)]
        w = 8 * len(text)
        bmp = self.lib.create_bitmap(w, 8)
        self.lib.clear_to_color(bmp, 0)
        self.lib.textout_ex(bmp, self.font, text.encode("ascii"), 0, 0, 1, -1)
        rows = [[self.lib.getpixel(bmp, x, y) == 1 for x in range(w)] for y in range(8)]
        self.lib.destroy_bitmap(bmp)
        return rows


FONT = Font()


# --- Drawing ---------------------------------------------------------------------------


class Picture:
    def __init__(self, width, height, colour=BLACK):
        self.width, self.height = width, height
        self.pixels = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, x1, y1, x2, y2, colour):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.put(x, y, colour)

    def rect(self, x1, y1, x2, y2, colour):
        for x in range(x1, x2 + 1):
            self.put(x, y1, colour)
            self.put(x, y2, colour)
        for y in range(y1, y2 + 1):
            self.put(x1, y, colour)
            self.put(x2, y, colour)

    def blit(self, src, sx, sy, dx, dy, w, h, masked):
        for j in range(h):
            for i in range(w):
                if 0 <= sx + i < src.width and 0 <= sy + j < src.height:
                    colour = src.pixels[sy + j][sx + i]
                    if not (masked and colour == MASK):
                        self.put(dx + i, dy + j, colour)

    def text(self, s, x, y, colour, background=None):
        ink = FONT.mask(s)
        for j, row in enumerate(ink):
            for i, on in enumerate(row):
                if on:
                    self.put(x + i, y + j, colour)
                elif background is not None:
                    self.put(x + i, y + j, background)

    def text_centre(self, s, x, y, colour):
        self.text(s, x - 4 * len(s), y, colour)


def wrap(text, width):
    """Rows of at most `width` characters, as the game's wrapprint breaks them:
    at the last space that keeps a row within `width`, dropping that space; a
    word longer than a row is cut."""
    rows, s, start = [], text + " ", 0
    while start < len(s):
        brk = 0
        for i in range(start + 1, min(start + width, len(s)) + 1):
            if i == len(s):
                brk = i
                break
            if s[i] == " ":
                brk = i
        if brk:
            rows.append(s[start:brk])
            start = brk + 1
        else:
            rows.append(s[start : start + width])
            start += width
    return rows


# --- The game's words --------------------------------------------------------------------

PERSONS = {"Charles": 0, "Doctor": 2, "Jane": 3, "Nurse": 4}
_LITERALS = r'(?:"(?:[^"\\]|\\.)*"\s*)+'


def _unquote(literals):
    """The text of one or more adjacent C++ string literals."""
    parts = re.findall(r'"((?:[^"\\]|\\.)*)"', literals)
    return "".join(bytes(p, "ascii").decode("unicode_escape") for p in parts)


def read_catalogue(path=CATALOGUE):
    """Every catalogued line as (conversation, speaker, text), in order."""
    with open(path, encoding="utf-8") as f:
        source = f.read()
    source = re.sub(r"//[^\n]*", "", source)
    names = {m.group(1): _unquote(m.group(2))
             for m in re.finditer(r"const\s+char\s*\*\s*(\w+)\s*=\s*(" + _LITERALS + r")\s*;", source)}
    lines = []
    entry = r"\{\s*(\d+)\s*,\s*(\w+)\s*,\s*(" + _LITERALS + r"|\w+)\s*\}"
    for m in re.finditer(entry, source):
        speaker, words = m.group(2), m.group(3).strip()
        if speaker not in PERSONS:
            continue
        text = _unquote(words) if words.startswith('"') else names.get(words)
        if text is None:
            raise ValueError(f"{path}: {words} is not a string the catalogue defines")
        lines.append((int(m.group(1)), speaker, text))
    if not lines:
        raise ValueError(f"{path}: no catalogue lines found")
    return lines


def line_of(conversation, speaker, catalogue=None):
    """The first line `speaker` says in `conversation`: (portrait column, text)."""
    for n, who, text in catalogue or read_catalogue():
        if n == conversation and who == speaker:
            return PERSONS[who], text
    raise ValueError(f"the catalogue has no line of {speaker} in conversation {conversation}")


# --- The level view, as the game lays it out ------------------------------------------


class Sheets:
    def __init__(self):
        for name in ("outline", "portraits", "rooms", "spritesheet", "title", "visitors"):
            setattr(self, name, read_bmp(os.path.join(REPO_DIR, "data", "bmp", name + ".bmp")))


def draw_bars(pic, s, amounts, blink=False, lost=(), depressed=False):
    pic.blit(s.outline, 0, 0, 0, 0, 160, 14, False)
    rng = 12345
    for i, level in enumerate(amounts):
        x0 = 40 * i
        if i in lost:
            for _ in range(50):
                rng = (rng * 1103515245 + 12345) & 0x7FFFFFFF
                r1 = rng
                rng = (rng * 1103515245 + 12345) & 0x7FFFFFFF
                pic.put(x0 + 1 + r1 % 37, 2 + rng % 11, AMBER)
            continue
        if i == 0 and depressed:
            continue
        end = int(x0 + 11 + 25 * level)
        if level < 0.15 and blink:
            pic.fill(x0 + 10, 2, x0 + 37, 12, AMBER)
            pic.rect(x0 + 11, 3, end, 11, BLACK)
        else:
            pic.rect(x0 + 11, 3, end, 11, AMBER)


def draw_strip(pic, s):
    pic.fill(3, 17, 156, 20, AMBER)
    for slot, cell in enumerate((3, 2, 1, 0)):
        pic.blit(s.rooms, 38 * cell, 0, 39 * slot + 2, 30, 38, 44, True)
        if slot < 3:
            for y in range(21, 39):
                pic.put(39 * slot + 40, y, AMBER)


def draw_charles(pic, s, px, right, wet=False):
    y = 0 if right else 17
    x = 36 if wet else 18 * ((px // 2) % 2)
    pic.blit(s.spritesheet, x, y, px - 9, 58, 18, 17, True)


def draw_dialogue(pic, s, conversation, speaker):
    """The dialogue box with `speaker`'s first line in `conversation`."""
    speaker, text = line_of(conversation, speaker)
    pic.blit(s.outline, 0, 75, 0, 75, 160, 45, False)
    for n, row in enumerate(wrap(text, 14)):
        pic.text(row, 40, 78 + 10 * n, AMBER)
    pic.blit(s.portraits, 30 * speaker, 0, 3, 78, 30, 39, True)


def bedside(pic, s, visitors):
    pic.blit(s.outline, 0, 14, 0, 14, 160, 61, False)
    pic.blit(s.rooms, 0, 0, 61, 30, 38, 44, True)
    pic.blit(s.spritesheet, 90, 0, 78, 56, 18, 17, True)
    for cell, x in visitors:
        pic.blit(s.visitors, 13 * cell, 0, x, 51, 13, 22, True)


def day_roaming(s):
    pic = Picture(160, 120)
    draw_bars(pic, s, (0.8, 0.55, 0.1, 0.35), blink=True)
    pic.blit(s.outline, 0, 14, 0, 14, 160, 61, False)
    draw_strip(pic, s)
    draw_charles(pic, s, 62, True)
    pic.text_centre("[eat]", 80, 88, AMBER)
    return pic


def day_talking(s):
    pic = Picture(160, 120)
    draw_bars(pic, s, (0.9, 0.75, 0.6, 0.8))
    pic.blit(s.outline, 0, 14, 0, 14, 160, 61, False)
    draw_strip(pic, s)
    draw_charles(pic, s, 20, False)
    draw_dialogue(pic, s, 0, "Nurse")  # the day he arrives
    return pic


def day_activities(s):
    """Three frames side by side: eating at the table, asleep in bed, and
    after the accident outside the bathroom."""
    frames = (
        ((54, 0), (54, 57), (0.7, 0.4, 0.9, 0.2), ()),
        ((90, 0), (136, 56), (0.7, 0.4, 0.4, 0.8), (0,)),
        ((36, 17), (96, 58), (0.3, 0.5, 0.0, 0.6), (0, 2)),
    )
    pic = Picture(3 * 164 - 4, 120, (40, 40, 40))
    for n, (cell, at, amounts, lost) in enumerate(frames):
        frame = Picture(160, 120)
        draw_bars(frame, s, amounts, lost=lost)
        frame.blit(s.outline, 0, 14, 0, 14, 160, 61, False)
        draw_strip(frame, s)
        frame.blit(s.spritesheet, cell[0], cell[1], at[0] - 9 if n == 2 else at[0], at[1], 18, 17, True)
        pic.blit(frame, 0, 0, n * 164, 0, 160, 120, False)
    return pic


def final(s):
    pic = Picture(160, 120)
    bedside(pic, s, [(1, 71)])
    draw_dialogue(pic, s, 9, "Jane")  # Jane comes, at the end
    return pic


def collapse(s):
    pic = Picture(160, 120)
    bedside(pic, s, [(0, 67), (2, 52)])
    draw_dialogue(pic, s, 5, "Doctor")  # after he collapses from hunger
    return pic


def title(s):
    pic = Picture(160, 120)
    pic.blit(s.title, 0, 0, 0, 0, 180, 160, True)
    pic.fill(105, 30, 156, 40, AMBER)
    pic.text("Start", 110, 32, BLACK, AMBER)
    pic.text("Exit", 110, 50, AMBER)
    return pic


# --- The contact sheet ------------------------------------------------------------------

# Each sheet cut into the cells the game addresses: (x, y, w, h) per cell.
CELLS = {
    "outline": [(0, 0, 160, 14), (0, 14, 160, 61), (0, 75, 160, 45)],
    "portraits": [(30 * n, 0, 30, 39) for n in range(5)],
    "rooms": [(38 * n, 0, 38, 44) for n in range(4)],
    "spritesheet": [(18 * c, 17 * r, 18, 17) for r in range(2) for c in range(6)],
    "visitors": [(13 * n, 0, 13, 22) for n in range(3)],
    "title": [(0, 0, 180, 160)],
}


def checker(x, y):
    return (70, 30, 70) if ((x // 2) + (y // 2)) % 2 else (40, 16, 40)


def contact_sheet(s):
    """Every sheet at 1x, its cells parted by 2-pixel gaps and labelled: the
    level's sheets on the left, the title on the right. Scaled up on writing."""
    gap, margin = 2, 4

    def rows_of(name):
        cells = CELLS[name]
        if name == "spritesheet":
            return [cells[:6], cells[6:]]
        if name == "outline":
            return [[c] for c in cells]
        return [cells]

    def height_of(rows):
        return 10 + sum(max(c[3] for c in row) + gap for row in rows)

    def width_of(rows):
        return max(sum(c[2] + gap for c in row) for row in rows)

    left = ["outline", "portraits", "rooms", "spritesheet", "visitors"]
    layout, y = [], margin
    for name in left:
        layout.append((name, margin, y))
        y += height_of(rows_of(name)) + margin
    left_w = max(width_of(rows_of(n)) for n in left)
    layout.append(("title", 2 * margin + left_w, margin))
    width = 3 * margin + left_w + width_of(rows_of("title"))
    height = max(y, 2 * margin + height_of(rows_of("title")))
    pic = Picture(width, height, (24, 24, 24))
    for name, left_x, top in layout:
        sheet = getattr(s, name)
        pic.text(name, left_x, top, AMBER)
        cy = top + 10
        for row in rows_of(name):
            cx = left_x
            for (x, yy, w, h) in row:
                for j in range(h):
                    for i in range(w):
                        inside = x + i < sheet.width and yy + j < sheet.height
                        colour = sheet.pixels[yy + j][x + i] if inside else MASK
                        pic.put(cx + i, cy + j, checker(i, j) if colour == MASK else colour)
                cx += w + gap
            cy += max(c[3] for c in row) + gap
    return pic


# --- Then and now -------------------------------------------------------------------------

# The cells compared with an earlier commit: those the game addresses, with the
# bar band cut into its four need slots.
COMPARED = dict(CELLS, outline=[(40 * n, 0, 40, 14) for n in range(4)] + CELLS["outline"][1:])
ZOOM = 5


def sheets_at(rev):
    """The sheets as committed at `rev`, read with git."""
    old = Sheets.__new__(Sheets)
    for name in CELLS:
        data = subprocess.run(["git", "-C", REPO_DIR, "show", f"{rev}:data/bmp/{name}.bmp"],
                              check=True, capture_output=True).stdout
        setattr(old, name, read_bmp(name, data))
    return old


def cell_pixels(sheet, cell):
    x, y, w, h = cell
    return [[sheet.pixels[y + j][x + i] if x + i < sheet.width and y + j < sheet.height else MASK
             for i in range(w)] for j in range(h)]


def before_after(old, new, rev):
    """Each sheet's changed cells: then and now at 1x, then and now enlarged."""
    groups = []
    for name in ("outline", "rooms", "spritesheet", "visitors", "portraits", "title"):
        cells = [c for c in COMPARED[name]
                 if cell_pixels(getattr(old, name), c) != cell_pixels(getattr(new, name), c)]
        if cells:
            groups.append((name, cells))
    label_w, gap, margin = 40, 4, 6

    def group_size(cells):
        width = label_w + sum(ZOOM * c[2] + gap for c in cells)
        tall = max(c[3] for c in cells)
        return width, 12 + 2 * (tall + gap) + 2 * (ZOOM * tall + gap)

    width = 2 * margin + max(group_size(c)[0] for _, c in groups)
    height = 2 * margin + 12 + sum(group_size(c)[1] + margin for _, c in groups)
    pic = Picture(width, height, (24, 24, 24))
    pic.text(f"then ({rev}) and now", margin, margin, AMBER)
    y = margin + 12
    for name, cells in groups:
        pic.text(name, margin, y, AMBER)
        y += 12
        tall = max(c[3] for c in cells)
        rows = [("then", old, 1, tall), ("now", new, 1, tall), ("then", old, ZOOM, ZOOM * tall),
                ("now", new, ZOOM, ZOOM * tall)]
        for label, sheet, zoom, row_h in rows:
            pic.text(label, margin, y, (158, 103, 27))
            x = margin + label_w
            for cell in cells:
                for j, row in enumerate(cell_pixels(getattr(sheet, name), cell)):
                    for i, colour in enumerate(row):
                        for dy in range(zoom):
                            for dx in range(zoom):
                                px, py = zoom * i + dx, zoom * j + dy
                                pic.put(x + px, y + py, checker(px // zoom * 2, py // zoom * 2) if colour == MASK else colour)
                x += ZOOM * cell[2] + gap
            y += row_h + gap
        y += margin
    return pic


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--before", metavar="REV", help="also draw before-after.png against the sheets at REV")
    args = parser.parse_args(argv)
    os.makedirs(OUT_DIR, exist_ok=True)
    s = Sheets()
    outputs = {
        "contact-sheet.png": contact_sheet(s),
        "day-roaming.png": day_roaming(s),
        "day-talking.png": day_talking(s),
        "day-activities.png": day_activities(s),
        "final.png": final(s),
        "collapse.png": collapse(s),
        "title.png": title(s),
    }
    if args.before:
        outputs["before-after.png"] = before_after(sheets_at(args.before), s, args.before)
    for name, pic in outputs.items():
        write_png(os.path.join(OUT_DIR, name), pic, 2 if name == "before-after.png" else SCALE)
    print(f"wrote {len(outputs)} pictures into {OUT_DIR}" + ("" if FONT.lib else " (no Allegro: text left out)"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
