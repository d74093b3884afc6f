"""How loud each instrument plays in each section, and how the struck voices
keep their colour: the figures behind docs/music/README.md.

    python3 assets/music/levels.py --render build/assets/music/xm_render [--check]

For each module under data/xm it renders, through DUMB at the game's
settings (stereo, 11025 Hz, volume 0.2), one pass of the whole mix and one
pass per instrument with every other instrument's sample silenced (same
notes, same channels, same timing: only the sound is taken away). It prints,
per section of the score, the RMS level of the mix and of every instrument in
dBFS, and how far the section's lead stands above the loudest accompanying
instrument. The lead of a section is the first part its score writes. Then
how the mix's energy spreads over four bands (the low mids, 150 to 400 Hz,
are where a pad doubling the piano turns to mud), and where each
instrument's written notes lie.

Then, for the electric piano and the music box as synthesized, the level of
the overtones (second harmonic up, against the fundamental) at moments after
the strike, and how much the second harmonic swells and sinks over its loop
(the slow beating that keeps a held note alive).

--check exits with status 1 when a lead stands less than 3 dB above any
accompanying instrument in some section, or a module's peak at the game's
volume is not within 2 dB of -16 dBFS.
"""

import argparse
import cmath
import math
import os
import subprocess
import sys
import tempfile
import wave
from array import array
from typing import List, Tuple

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import analyse  # noqa: E402
import score  # noqa: E402
import synth  # noqa: E402
import xm  # noqa: E402

RATE = 11025
VOLUME = 0.2
MODULES = [("xm/a.xm", "scores/day.score", "the day"), ("xm/b.xm", "scores/title.score", "the title")]
LEAD_MARGIN = 3.0  # dB the lead stands above every accompanying instrument
PEAK_TARGET, PEAK_SLACK = -16.0, 2.0  # dBFS at the game's volume


def db(x: float) -> float:
    return 20.0 * math.log10(x) if x > 0 else -200.0


def render(tool: str, module: xm.Module, tmp: str, seconds: float) -> array:
    """Interleaved stereo 16-bit samples of the module as the game plays it."""
    src, out = os.path.join(tmp, "m.xm"), os.path.join(tmp, "m.wav")
    with open(src, "wb") as f:
        f.write(xm.write(module))
    subprocess.run([tool, src, out, f"{seconds:.3f}", str(RATE), str(VOLUME)], check=True, capture_output=True)
    with wave.open(out, "rb") as w:
        pcm = array("h")
        pcm.frombytes(w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        pcm.byteswap()
    return pcm


def section_spans(m: xm.Module, order: List[str]) -> List[Tuple[str, float, float]]:
    """(name, start, end) in seconds of every order entry, following the tempo
    set in the patterns."""
    spans = []
    t, bpm = 0.0, m.bpm
    for name, o in zip(order, m.order):
        start = t
        for row in m.patterns[o].rows:
            for c in row:
                if c.effect == 0x0F and c.param >= 32:
                    bpm = c.param
            t += m.speed * 2.5 / bpm
        spans.append((name, start, t))
    return spans


def rms(pcm: array, t0: float, t1: float) -> float:
    seg = pcm[2 * int(t0 * RATE) : 2 * int(t1 * RATE)]
    return math.sqrt(sum(v * v for v in seg) / len(seg)) / 32768.0 if seg else 0.0


def solo(m: xm.Module, keep: int) -> xm.Module:
    """The module with every instrument but `keep` (0-based) silenced."""
    instruments = []
    for i, ins in enumerate(m.instruments):
        if i != keep:
            samples = [xm.Sample(**{**s.__dict__, "data": [0] * len(s.data)}) for s in ins.samples]
            ins = xm.Instrument(**{**ins.__dict__, "samples": samples})
        instruments.append(ins)
    return xm.Module(**{**m.__dict__, "instruments": instruments})


def module_levels(tool: str, data: str, module_file: str, score_file: str, what: str) -> Tuple[bool, List[str]]:
    with open(os.path.join(data, module_file), "rb") as f:
        m = xm.read(f.read())
    with open(os.path.join(HERE, score_file), encoding="utf-8") as f:
        piece = score.parse(f.read())
    names = list(piece.instruments)
    spans = section_spans(m, piece.order)
    seconds = spans[-1][2]
    lines = []
    with tempfile.TemporaryDirectory() as tmp:
        mix = render(tool, m, tmp, seconds)
        alone = {n: render(tool, solo(m, i), tmp, seconds) for i, n in enumerate(names)}
    peak = db(max(abs(v) for v in mix) / 32768.0)
    ok = abs(peak - PEAK_TARGET) <= PEAK_SLACK
    lines.append(f"{module_file}, {what}: {seconds:.1f} s before it repeats, peak {peak:.1f} dBFS at volume {VOLUME}")
    lines.append("")
    lines.append("| section | seconds | mix | " + " | ".join(names) + " | lead over the rest |")
    lines.append("|---|---|---|" + "---|" * len(names) + "---|")
    seen = set()
    for name, t0, t1 in spans:
        if name in seen:
            continue
        seen.add(name)
        parts = [p.split(".")[0] for p in piece.sections[name].parts if p != "tempo"]
        lead = parts[0]
        level = {n: db(rms(alone[n], t0, t1)) for n in names}
        playing = [n for n in names if n in parts]
        rest = [n for n in playing if n != lead]
        margin = level[lead] - max(level[n] for n in rest) if rest else float("inf")
        if margin < LEAD_MARGIN:
            ok = False
        cells = []
        for n in names:
            if n not in playing:
                cells.append("")
            elif n == lead:
                cells.append(f"**{level[n]:.1f}**")
            else:
                cells.append(f"{level[n]:.1f}")
        shown = f"{margin:+.1f} dB ({lead})" if rest else f"alone ({lead})"
        lines.append(f"| {name} | {t0:.1f} - {t1:.1f} | {db(rms(mix, t0, t1)):.1f} | " + " | ".join(cells)
                     + f" | {shown} |")
    lines.append("")
    lines.append("Where the mix's energy lies: " + ", ".join(f"{b} {share:.0f}%" for b, share in bands(mix)))
    lines.append("")
    lines.append("Where each instrument's written notes lie (lowest, median, highest): "
                 + "; ".join(f"{n} {register(piece, n)}" for n in names if register(piece, n)))
    return ok, lines


BANDS = [("under 150 Hz", 150.0), ("150 to 400 Hz", 400.0), ("400 Hz to 1 kHz", 1000.0), ("above", RATE)]


def bands(pcm: array) -> List[Tuple[str, float]]:
    """Share of the energy in each band, in per cent: a spectrum every half
    second of the left and right channels mixed to one."""
    mono = [(pcm[i] + pcm[i + 1]) / 65536.0 for i in range(0, len(pcm) - 1, 2)]
    energy = [0.0] * len(BANDS)
    for start in range(0, len(mono) - 1024, RATE // 2):
        for k, m in enumerate(analyse.spectrum(mono, start)):
            hz = k * RATE / 1024
            energy[next(i for i, (_, top) in enumerate(BANDS) if hz < top or i == len(BANDS) - 1)] += m * m
    total = sum(energy) or 1.0
    return [(name, 100.0 * e / total) for (name, _), e in zip(BANDS, energy)]


NOTE_NAMES = ["C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"]


def register(piece: score.Piece, instrument: str) -> str:
    pitches = sorted(n.midi for n in score.notes_of(piece)[0] if n.instrument == instrument)
    if not pitches or instrument in ("tick", "brush"):
        return ""
    name = lambda m: f"{NOTE_NAMES[m % 12]}{m // 12 - 1}"  # noqa: E731
    return f"{name(pitches[0])} {name(pitches[len(pitches) // 2])} {name(pitches[-1])}"


def harmonic(frame, start: int, period: int, h: float, periods: int = 16) -> float:
    """Amplitude of the h-th harmonic over `periods` periods from `start`;
    frame(i) gives the sample's i-th frame as it plays (through its loop)."""
    n = period * periods
    w = -2j * math.pi * h / period
    acc = sum(frame(start + i) * cmath.exp(w * i) for i in range(n))
    return 2.0 * abs(acc) / n


def _player(v: synth.Voice):
    """frame(i): the voice's i-th frame as it plays, round its loop."""

    def frame(i: int) -> int:
        if v.loop_length and i >= v.loop_start + v.loop_length:
            i = v.loop_start + (i - v.loop_start) % v.loop_length
        return v.frames[i]

    return frame


def overtones_db(v: synth.Voice, t: float) -> float:
    """Harmonics 2 to 6 together against the fundamental, t seconds after
    the strike, at the voice's root."""
    period = round(v.rate / synth.midi_hz(v.root))
    frame, i = _player(v), int(t * v.rate)
    fund = harmonic(frame, i, period, 1)
    return db(math.sqrt(sum(harmonic(frame, i, period, h) ** 2 for h in range(2, 7))) / fund)


def swing_db(v: synth.Voice) -> float:
    """How far the second harmonic swells and sinks over the loop, in dB."""
    period = round(v.rate / synth.midi_hz(v.root))
    frame = _player(v)
    h2 = [harmonic(frame, v.loop_start + k, period, 2) for k in range(0, v.loop_length, max(1, v.loop_length // 40))]
    return db(max(h2) / max(1e-9, min(h2)))


COLOUR_TIMES = (0.05, 0.2, 0.5, 1.0, 2.0)


def colour(name: str) -> List[str]:
    v = synth.voice(name)
    row = ", ".join(f"{t:g} s {overtones_db(v, t):.1f} dB" for t in COLOUR_TIMES)
    return [f"  {name}: overtones against the fundamental: {row}",
            f"  {name}: the second harmonic over its loop swings {swing_db(v):.1f} dB "
            f"(loop {v.loop_length / v.rate:.2f} s at the root)"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--render", required=True, help="the xm_render tool")
    ap.add_argument("--data", default=os.path.join(ROOT, "data"))
    ap.add_argument("--check", action="store_true", help="fail when a lead is buried or a peak is off")
    args = ap.parse_args()
    ok = True
    for module_file, score_file, what in MODULES:
        good, lines = module_levels(args.render, args.data, module_file, score_file, what)
        ok = ok and good
        print("\n".join(lines))
        print()
    print("The struck voices (from their samples, at the root):")
    for name in ("epiano", "musicbox"):
        print("\n".join(colour(name)))
    if args.check and not ok:
        print("levels.py: a lead stands less than 3 dB above its accompaniment, or a peak is off", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
