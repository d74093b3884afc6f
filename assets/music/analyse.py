"""Looks at the music as the game plays it, for people and for the record.

    python3 assets/music/analyse.py --render build/assets/music/xm_render

renders both modules through DUMB (with the small xm_render tool the build
makes) at the game's settings, twice their length, and prints what one would
listen for: peak levels (at the game's volume and at full volume), the level
of each second (its spread is the music's dynamics), the longest silence, and
the loop seam, where the end runs into the restart point: level and
brightness just before and just after it, beside the same at the restart point
on the first pass. It also draws one whole pass of each piece into
docs/music/ as a PNG: the waveform on top, a spectrogram below (40 Hz to
5.5 kHz on a logarithmic scale, time left to right, a faint line where each
section of the score begins), in the game's amber. levels.py gives the
levels of every instrument in every section.
"""

import argparse
import cmath
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave
import zlib
from typing import List, Tuple

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TRACKS = [("a", "the day"), ("b", "the title and the close")]
RATE = 11025


def render(tool: str, module: str, out: str, seconds: float, volume: float) -> Tuple[float, List[float]]:
    """(module length in seconds, mono samples in -1..1)."""
    res = subprocess.run([tool, module, out, str(seconds), str(RATE), str(volume)],
                         check=True, capture_output=True, text=True)
    length = float(res.stdout.split()[1])
    with wave.open(out, "rb") as w:
        n = w.getnframes()
        raw = struct.unpack(f"<{2 * n}h", w.readframes(n))
    return length, raw


def db(x: float) -> float:
    return 20.0 * math.log10(x) if x > 0 else -200.0


def fft(x: List[complex]) -> List[complex]:
    n = len(x)
    a = list(x)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            a[i], a[j] = a[j], a[i]
    size = 2
    while size <= n:
        w = cmath.exp(-2j * math.pi / size)
        for start in range(0, n, size):
            wk = 1.0
            for k in range(size // 2):
                u = a[start + k]
                v = a[start + k + size // 2] * wk
                a[start + k] = u + v
                a[start + k + size // 2] = u - v
                wk *= w
        size <<= 1
    return a


def spectrum(mono: List[float], start: int, size: int = 1024) -> List[float]:
    seg = mono[start : start + size]
    seg += [0.0] * (size - len(seg))
    win = [0.5 - 0.5 * math.cos(2 * math.pi * i / size) for i in range(size)]
    return [abs(c) for c in fft([s * w for s, w in zip(seg, win)])[: size // 2]]


def centroid(mono: List[float], start: int, seconds: float) -> float:
    """Brightness: the spectral centroid in Hz over a stretch."""
    total = weighted = 0.0
    for s in range(start, start + int(seconds * RATE) - 1024, 512):
        for k, m in enumerate(spectrum(mono, s)):
            total += m
            weighted += m * k * RATE / 1024
    return weighted / total if total else 0.0


def rms(mono: List[float], start: int, seconds: float) -> float:
    seg = mono[max(0, start) : start + int(seconds * RATE)]
    return math.sqrt(sum(v * v for v in seg) / len(seg)) if seg else 0.0


def png(path: str, width: int, height: int, pixels: List[bytearray]):
    def chunk(kind: bytes, data: bytes) -> bytes:
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(row) for row in pixels)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


AMBER = (213, 140, 37)


def shade(v: float) -> Tuple[int, int, int]:
    """0..1 to black, through amber, to a pale cream."""
    v = round(max(0.0, min(1.0, v)) * 24) / 24  # a few shades compress well
    if v < 0.7:
        k = v / 0.7
        return tuple(int(c * k) for c in AMBER)
    k = (v - 0.7) / 0.3
    return tuple(int(c + (250 - c) * k) for c in AMBER)


def picture(mono: List[float], path: str, seconds: float, marks: List[float]):
    width, wave_h, spec_h, gap = 900, 140, 220, 6
    height = wave_h + gap + spec_h
    rows = [bytearray(3 * width) for _ in range(height)]

    def put(x: int, y: int, rgb):
        rows[y][3 * x : 3 * x + 3] = bytes(rgb)

    n = min(len(mono), int(seconds * RATE))
    per = n / width
    top = max((abs(v) for v in mono[:n]), default=1.0) or 1.0
    mid = wave_h // 2
    for x in range(width):
        seg = mono[int(x * per) : int((x + 1) * per)] or [0.0]
        lo, hi = min(seg), max(seg)
        level = math.sqrt(sum(v * v for v in seg) / len(seg))
        y0 = mid - int(hi / top * (mid - 2))
        y1 = mid - int(lo / top * (mid - 2))
        r = int(level / top * (mid - 2))
        for y in range(y0, y1 + 1):
            put(x, y, (110, 72, 20))
        for y in range(mid - r, mid + r + 1):
            put(x, y, AMBER)
    # Spectrogram: one 1024-point spectrum per column, log frequency rows.
    fmin, fmax = 40.0, RATE / 2
    bins = []
    for y in range(spec_h):
        f = fmin * (fmax / fmin) ** (1 - y / (spec_h - 1))
        bins.append(min(511, max(1, int(round(f * 1024 / RATE)))))
    columns = []
    for x in range(width):
        mags = spectrum(mono, int(x * per))
        columns.append([db(mags[b] + 1e-9) for b in bins])
    peak = max(max(c) for c in columns)
    for x, col in enumerate(columns):
        for y, v in enumerate(col):
            put(x, wave_h + gap + y, shade((v - peak + 70) / 70))
    for s in marks:
        x = int(s * RATE / per)
        if x < width:
            for y in range(height):
                if y % 3 == 0:
                    put(x, y, (70, 70, 70))
    png(path, width, height, rows)


def seconds_before(m, entries: int) -> float:
    """Playing time of the first `entries` order entries, following the
    tempo set in the patterns."""
    secs = 0.0
    bpm = m.bpm
    for o in m.order[:entries]:
        for row in m.patterns[o].rows:
            for c in row:
                if c.effect == 0x0F and c.param >= 32:
                    bpm = c.param
            secs += m.speed * 2.5 / bpm
    return secs


def longest_silence(frames: List[int], threshold: int) -> float:
    """Longest run, in seconds, of 10 ms windows whose peak stays under
    `threshold` (16-bit units)."""
    win = RATE // 100
    best = run = 0
    for i in range(0, len(frames) // 2 - win, win):
        seg = frames[2 * i : 2 * (i + win)]
        if max(abs(v) for v in seg) < threshold:
            run += 1
            best = max(best, run)
        else:
            run = 0
    return best * win / RATE


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--render", required=True, help="the xm_render tool")
    ap.add_argument("--data", default=os.path.join(ROOT, "data"))
    ap.add_argument("--pictures", default=os.path.join(ROOT, "docs", "music"))
    args = ap.parse_args()
    os.makedirs(args.pictures, exist_ok=True)
    sys.path.insert(0, HERE)
    import xm

    restart_at, section_starts = {}, {}
    for name, _ in TRACKS:
        m = xm.read(open(os.path.join(args.data, "xm", f"{name}.xm"), "rb").read())
        restart_at[name] = seconds_before(m, m.restart)
        section_starts[name] = [seconds_before(m, k) for k in range(len(m.order))]
    with tempfile.TemporaryDirectory() as tmp:
        for name, what in TRACKS:
            module = os.path.join(args.data, "xm", f"{name}.xm")
            size = os.path.getsize(module)
            length, _ = render(args.render, module, os.path.join(tmp, "probe.wav"), 0.1, 0.2)
            _, game = render(args.render, module, os.path.join(tmp, "game.wav"), 2 * length, 0.2)
            _, full = render(args.render, module, os.path.join(tmp, "full.wav"), 2 * length, 1.0)
            mono = [(game[2 * i] + game[2 * i + 1]) / 65536.0 for i in range(len(game) // 2)]
            seconds = [db(rms(mono, s * RATE, 1.0)) for s in range(int(length))]
            seconds.sort()
            quiet, loud = seconds[len(seconds) // 10], seconds[-1 - len(seconds) // 10]
            seam = int(length * RATE)
            first = int(restart_at[name] * RATE)
            print(f"{name}.xm, {what}: {size} bytes, {length:.2f} s before it repeats, "
                  f"restart point at {restart_at[name]:.2f} s")
            print(f"  peak at volume 0.2: {db(max(abs(v) for v in game) / 32768):.1f} dBFS; "
                  f"at 1.0: {db(max(abs(v) for v in full) / 32768):.1f} dBFS "
                  f"(largest sample {max(abs(v) for v in full)} of 32767)")
            print(f"  level of each second at 0.2: {seconds[0]:.1f} to {seconds[-1]:.1f} dBFS RMS; "
                  f"10th to 90th percentile {quiet:.1f} to {loud:.1f} ({loud - quiet:.1f} dB)")
            print(f"  longest silence (-60 dBFS): {longest_silence(game, 33):.2f} s over two passes")
            for label, at in (("first pass, at the restart point", first), ("the seam, end into restart", seam)):
                before, after = rms(mono, at - 2 * RATE, 2.0), rms(mono, at, 2.0)
                print(f"  {label}: 2 s before {db(before):.1f} dB, 2 s after {db(after):.1f} dB, "
                      f"brightness {centroid(mono, at - 2 * RATE, 2.0):.0f} Hz -> {centroid(mono, at, 2.0):.0f} Hz")
            steps = [abs(db(rms(mono, s, 2.0)) - db(rms(mono, s - 2 * RATE, 2.0)))
                     for s in range(2 * RATE, int((length - 2) * RATE), 2 * RATE)]
            print(f"  for comparison, level change between neighbouring 2 s stretches: median "
                  f"{sorted(steps)[len(steps) // 2]:.1f} dB, largest {max(steps):.1f} dB")
            out = os.path.join(args.pictures, f"{name}.png")
            picture(mono, out, length, section_starts[name][1:])
            print(f"  picture: {os.path.relpath(out, ROOT)}")


if __name__ == "__main__":
    main()
