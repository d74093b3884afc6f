"""How loud the music plays, each instrument in each section, and how the
struck voices keep their colour: the figures behind docs/music/README.md.

    python3 assets/music/levels.py --render build/assets/music/xm_render [--check]

For each module under data/xm it renders, through DUMB at the game's
settings (stereo, 11025 Hz, volume 0.2; the game plays every voice at full
volume, so this is what the player hears), one pass of the whole mix and one
pass per instrument with every other instrument's sample silenced (same
notes, same channels, same timing: only the sound is taken away). It prints
the piece's integrated loudness (EBU R128, by ffmpeg's ebur128 filter) and
sample peak; per section of the score, the loudness and RMS level of the mix,
the RMS level of every instrument in dBFS, how far the section's lead stands
above the loudest accompanying instrument (the lead is the first part the
score writes, when it is a tune, together with any other tune part the
section writes near, not `.far`: a tune handed from voice to voice), and how far the mix leans right or left.
Then how the mix's energy spreads over four bands, how much of the bass's
energy lies above 150 Hz (what small speakers give), how the clock and the
brush stand against the mix while they strike, the seam in half seconds, the
bars with a tune, any semitone between the pad and a tune voice (the lead,
a far answer, or the echo of either) or between two tune voices, or minor
ninth over any accompanying note or another tune voice as it sounds, any far
answer at the very pitch of a pad note, any lead a semitone from its own echo,
and where each
instrument's written notes lie; then the blip against the title.

Then, for the electric piano and the music box as synthesized, the level of
the overtones (second harmonic up, against the fundamental) at moments after
the strike, and how much the second harmonic swells and sinks over its loop
(the slow beating that keeps a held note alive).

--check exits with status 1 when one of these strays from its bound (the
constants below), each named on a FAULT line.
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
from fractions import Fraction
from typing import List, Optional, Tuple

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
LEAD_PARTS = ("fl", "box", "hi")  # the parts that carry a tune; a section led by another has no lead
# What the player hears: the game plays every voice at full volume, so the
# render at the game's volume is the game's output.
LOUDNESS_TARGET, LOUDNESS_SLACK = -23.0, 1.0  # LUFS integrated, one pass
TRACKS_APART = 1.0  # LU between the two pieces
MOST_PEAK = -1.0  # dBFS
BALANCE = 1.0  # dB between left and right in every section
BASS_HIGH = -8.0  # dB: the bass's energy above 150 Hz against all of it
SEAM_HOLE = 4.0  # dB a half second at the seam may sit under its neighbours
BLIP_OVER = (2.0, 6.0)  # LU the blip stands over the title's short-term loudness
DAY_LOOP = 430.0  # seconds the day plays before it repeats
DAY_LEAD_SHARE = 0.7  # of the day's bars with a tune in them
CLASH = Fraction(1, 2)  # beats a semitone from the pad, or a minor ninth over the rest, may last under the tune
MINOR_NINTH = 13  # semitones
UNPITCHED = ("tick", "brush")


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


def loudness(pcm: array, t0: float, t1: float, tmp: str, rate: int = RATE, channels: int = 2) -> float:
    """Integrated loudness (EBU R128: K-weighted and gated) in LUFS, by
    ffmpeg's ebur128 filter."""
    path = os.path.join(tmp, "span.wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm[channels * int(t0 * rate) : channels * int(t1 * rate)].tobytes())
    res = subprocess.run(["ffmpeg", "-nostats", "-hide_banner", "-i", path, "-af", "ebur128", "-f", "null", "-"],
                         check=True, capture_output=True, text=True)
    summary = res.stderr[res.stderr.rindex("Summary:"):]
    return float(summary.split("I:")[1].split()[0])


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


def rms(pcm: array, t0: float, t1: float, channel: Optional[int] = None) -> float:
    seg = pcm[2 * int(t0 * RATE) : 2 * int(t1 * RATE)]
    if channel is not None:
        seg = seg[channel::2]
    return math.sqrt(sum(v * v for v in seg) / len(seg)) / 32768.0 if seg else 0.0


def solo(m: xm.Module, keep: str) -> xm.Module:
    """The module with every instrument but `keep` (and its echo and slurred
    form) silenced."""
    instruments = []
    for ins in m.instruments:
        if ins.name != keep and not ins.name.startswith(keep + " "):
            samples = [xm.Sample(**{**s.__dict__, "data": [0] * len(s.data)}) for s in ins.samples]
            ins = xm.Instrument(**{**ins.__dict__, "samples": samples})
        instruments.append(ins)
    return xm.Module(**{**m.__dict__, "instruments": instruments})


def lead_of(piece: score.Piece, section: str) -> List[str]:
    """The instruments that carry a section's tune: none when its first part
    is not a tune; else every tune part the section writes near (not `.far`),
    so a tune handed from one voice to another is measured as one lead."""
    parts = [p for p in piece.sections[section].parts if p != "tempo"]
    if parts[0].split(".")[0] not in LEAD_PARTS:
        return []
    return list(dict.fromkeys(p for p in parts if "." not in p and p in LEAD_PARTS))


def lead_bars(piece: score.Piece) -> Tuple[int, int]:
    """(bars with a tune in them, bars) over the part that repeats."""
    notes, _, starts = score.notes_of(piece)
    first, last = starts[piece.restart], starts[-1]
    bars = int((last - first) / piece.bar_beats)
    led = set()
    for n in notes:
        if n.part in LEAD_PARTS and n.start >= first:
            b0 = int((n.start - first) / piece.bar_beats)
            b1 = int((n.start + n.length - first - Fraction(1, 64)) / piece.bar_beats)
            led.update(range(b0, b1 + 1))
    return len(led), bars


def clashes(piece: score.Piece) -> List[str]:
    """Where a tune voice (the lead, a far-off answer, or the echo of either)
    sits a semitone from the pad or from another tune voice, or a minor ninth
    above any accompanying note or another tune voice as it sounds (the pedal
    included), for half a beat or more. A lead against its own echo is
    `echo_rubs`' business."""
    notes, _, starts = score.notes_of(piece)
    found = []
    tunes = [n for n in notes if n.instrument in LEAD_PARTS]
    for decl in piece.instruments.values():
        if decl.echo and decl.name in LEAD_PARTS:
            tunes += score.echoes(piece, decl, notes)
    under = [n for n in notes if n.instrument not in LEAD_PARTS and n.instrument not in UNPITCHED]

    def sounding(n: score.Note) -> Fraction:
        return max(n.end, n.start + n.length) if not n.part.endswith(score.ECHO_SUFFIX) else n.end

    def base(n: score.Note) -> str:
        return n.part[: -len(score.ECHO_SUFFIX)] if n.part.endswith(score.ECHO_SUFFIX) else n.part

    pairs = [(t, p) for t in tunes for p in under
             if (abs(t.midi - p.midi) == 1 and piece.instruments[p.instrument].voice == "pad") or t.midi - p.midi == MINOR_NINTH]
    pairs += [(t, p) for t in tunes for p in tunes if base(t) != base(p) and t.midi - p.midi in (1, MINOR_NINTH)]
    for t, p in pairs:
        gap = t.midi - p.midi
        overlap = min(sounding(t), sounding(p)) - max(t.start, p.start)
        if overlap >= CLASH:
            k = max(i for i, s in enumerate(starts[:-1]) if s <= max(t.start, p.start))
            bar = int((max(t.start, p.start) - starts[k]) / piece.bar_beats) + 1
            what = "a semitone" if abs(gap) == 1 else "a minor ninth"
            found.append(f"{piece.order[k]} bar {bar} ({what}: {t.part} {NOTE_NAMES[t.midi % 12]}"
                         f"{t.midi // 12 - 1} over {p.part} {NOTE_NAMES[p.midi % 12]}{p.midi // 12 - 1})")
    return list(dict.fromkeys(found))


def far_unisons(piece: score.Piece) -> List[str]:
    """Where a far answer (a `.far` part) sounds at the very pitch of a pad
    note for half a beat or more: two near-sine tones at one pitch fuse, and
    the answer is heard as a swell in the pad instead of a reply."""
    notes, _, starts = score.notes_of(piece)
    far = [n for n in notes if n.part.endswith(".far")]
    pads = [n for n in notes if n.instrument not in UNPITCHED and piece.instruments[n.instrument].voice == "pad"]
    found = []
    for t in far:
        for p in pads:
            at = max(t.start, p.start)
            if t.midi == p.midi and min(t.start + t.length, p.start + p.length) - at >= CLASH:
                k = max(i for i, s in enumerate(starts[:-1]) if s <= at)
                bar = int((at - starts[k]) / piece.bar_beats) + 1
                found.append(f"{piece.order[k]} bar {bar} ({t.part} on {p.part}'s "
                             f"{NOTE_NAMES[t.midi % 12]}{t.midi // 12 - 1})")
    return list(dict.fromkeys(found))


def echo_rubs(piece: score.Piece) -> List[str]:
    """Where a lead's next note sounds a semitone from its own echo of the
    note before, for half a beat or more (a delay's rub: it lasts as long as
    the echo comes late)."""
    notes, _, starts = score.notes_of(piece)
    found = []
    for decl in piece.instruments.values():
        if not decl.echo:
            continue
        lead = [n for n in notes if n.instrument == decl.name]
        for e in score.echoes(piece, decl, notes):
            for n in lead:
                overlap = min(e.end, n.end) - max(e.start, n.start)
                if abs(n.midi - e.midi) == 1 and overlap >= CLASH:
                    at = max(e.start, n.start)
                    k = max(i for i, s in enumerate(starts[:-1]) if s <= at)
                    bar = int((at - starts[k]) / piece.bar_beats) + 1
                    found.append(f"{piece.order[k]} bar {bar} ({n.part} {NOTE_NAMES[n.midi % 12]}{n.midi // 12 - 1} "
                                 f"over its echo's {NOTE_NAMES[e.midi % 12]}{e.midi // 12 - 1}, {decl.echo_db:g} dB)")
    return found


def seam_windows(pcm: array, at: float) -> List[float]:
    """Levels (dB) of the half seconds around `at`: three before, three after."""
    return [db(rms(pcm, at + 0.5 * k, at + 0.5 * (k + 1))) for k in range(-3, 3)]


def module_levels(tool: str, data: str, module_file: str, score_file: str, what: str) -> Tuple[bool, List[str]]:
    with open(os.path.join(data, module_file), "rb") as f:
        m = xm.read(f.read())
    with open(os.path.join(HERE, score_file), encoding="utf-8") as f:
        piece = score.parse(f.read())
    names = list(piece.instruments)
    spans = section_spans(m, piece.order)
    seconds = spans[-1][2]
    restart = spans[piece.restart][1]
    lines = []
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        mix = render(tool, m, tmp, seconds + restart + 4.0)  # one pass, into the repeat
        alone = {n: render(tool, solo(m, n), tmp, seconds) for n in names}
        level = loudness(mix, 0.0, seconds, tmp)
        section_lu = {name: loudness(mix, t0, t1, tmp) for name, t0, t1 in spans}
    peak = db(max(abs(v) for v in mix) / 32768.0)
    lines.append(f"{module_file}, {what}: {seconds:.1f} s before it repeats ({seconds - restart:.1f} s from "
                 f"its restart point), {level:.1f} LUFS integrated, sample peak {peak:.1f} dBFS at volume {VOLUME}")
    if abs(level - LOUDNESS_TARGET) > LOUDNESS_SLACK:
        faults.append(f"{level:.1f} LUFS, not {LOUDNESS_TARGET:.0f} +- {LOUDNESS_SLACK:.0f}")
    if peak > MOST_PEAK:
        faults.append(f"a peak of {peak:.1f} dBFS")
    lines.append("")
    lines.append("| section | seconds | LUFS | mix | " + " | ".join(names) + " | lead over the rest | right - left |")
    lines.append("|---|---|---|---|" + "---|" * len(names) + "---|---|")
    seen = set()
    for name, t0, t1 in spans:
        if name in seen:
            continue
        seen.add(name)
        parts = [p.split(".")[0] for p in piece.sections[name].parts if p != "tempo"]
        leads = lead_of(piece, name)
        lead = "+".join(leads) if leads else None
        level = {n: db(rms(alone[n], t0, t1)) for n in names}
        playing = [n for n in names if n in parts]
        rest = [n for n in playing if n not in leads]
        lead_level = db(math.sqrt(sum(rms(alone[n], t0, t1) ** 2 for n in leads))) if leads else 0.0
        margin = lead_level - max(level[n] for n in rest) if lead and rest else float("inf")
        if margin < LEAD_MARGIN:
            faults.append(f"the lead of {name} stands {margin:.1f} dB over the rest")
        lean = db(rms(mix, t0, t1, 1)) - db(rms(mix, t0, t1, 0))
        if abs(lean) > BALANCE:
            faults.append(f"{name} leans {lean:+.1f} dB")
        cells = []
        for n in names:
            if n not in playing:
                cells.append("")
            elif n in leads:
                cells.append(f"**{level[n]:.1f}**")
            else:
                cells.append(f"{level[n]:.1f}")
        shown = f"{margin:+.1f} dB ({lead})" if lead and rest else (f"alone ({lead})" if lead else "no lead")
        lines.append(f"| {name} | {t0:.1f} - {t1:.1f} | {section_lu[name]:.1f} | {db(rms(mix, t0, t1)):.1f} | "
                     + " | ".join(cells) + f" | {shown} | {lean:+.1f} dB |")
    lines.append("")
    lines.append("Where the mix's energy lies: " + ", ".join(f"{b} {share:.0f}%" for b, share in bands(mix[: 2 * int(seconds * RATE)])))
    if "bass" in alone:
        high = bass_above(alone["bass"])
        lines.append(f"The bass above 150 Hz: {high:.1f} dB of its energy")
        if high < BASS_HIGH:
            faults.append(f"the bass has {high:.1f} dB of its energy above 150 Hz")
    for n in ("tick", "brush"):
        if n in alone:
            lines.append(f"The {n} during its strokes: {strokes(alone[n], mix[: len(alone[n])]):+.1f} dB against the mix")
    windows = seam_windows(mix, seconds)
    holes = [windows[k] - (windows[k - 1] + windows[k + 1]) / 2 for k in range(1, 5)]
    lines.append("The seam, half seconds before | after: " + " ".join(f"{w:.1f}" for w in windows[:3]) + " | "
                 + " ".join(f"{w:.1f}" for w in windows[3:]))
    if min(holes) < -SEAM_HOLE:
        faults.append(f"a hole of {-min(holes):.1f} dB at the seam")
    led, bars = lead_bars(piece)
    lines.append(f"A tune in {led} of the {bars} bars that repeat ({100 * led / bars:.0f}%)")
    found = clashes(piece)
    lines.append("Semitones from the pad and minor ninths over the rest under the tune, far answers and echoes "
                 "included, half a beat or more: " + (", ".join(found) or "none"))
    faults += [f"the tune clashes in {c}" for c in found]
    fused = far_unisons(piece)
    lines.append("Far answers on a pad note's own pitch, half a beat or more: " + (", ".join(fused) or "none"))
    faults += [f"a far answer fuses with the pad in {f}" for f in fused]
    rubs = echo_rubs(piece)
    lines.append(f"A lead a semitone from its own echo, half a beat or more: {len(rubs)} times"
                 + (": " + ", ".join(rubs) if rubs else ""))
    faults += [f"a lead rubs on its own echo in {r}" for r in rubs]
    if module_file == "xm/a.xm":
        if seconds - restart < DAY_LOOP:
            faults.append(f"the day repeats after {seconds - restart:.1f} s")
        if led > DAY_LEAD_SHARE * bars:
            faults.append(f"a tune in {led} of {bars} bars")
    lines.append("")
    lines.append("Where each instrument's written notes lie (lowest, median, highest): "
                 + "; ".join(f"{n} {register(piece, n)}" for n in names if register(piece, n)))
    for f in faults:
        lines.append(f"FAULT: {f}")
    return not faults, lines


def blip_over_title(tool: str, data: str) -> Tuple[float, float]:
    """(the blip's momentary loudness, the title's median short-term
    loudness), in LUFS, both as the game plays them: the blip at volume 255
    on both channels, the title at the game's settings."""
    with open(os.path.join(data, "xm/b.xm"), "rb") as f:
        m = xm.read(f.read())
    with wave.open(os.path.join(data, "wav/blip.wav"), "rb") as w:
        rate = w.getframerate()
        blip = array("h")
        blip.frombytes(w.readframes(w.getnframes()))
    with tempfile.TemporaryDirectory() as tmp:
        title = render(tool, m, tmp, section_spans(m, ["x"] * len(m.order))[-1][2])
        pad = array("h", [0] * int(0.3 * rate))
        alone = pad + blip + pad
        stereo = array("h", [v for v in alone for _ in (0, 1)])
        blip_lufs = max(short_terms(stereo, rate, tmp, "M"))
        title_terms = sorted(short_terms(title, RATE, tmp, "S"))
    return blip_lufs, title_terms[len(title_terms) // 2]


def short_terms(pcm: array, rate: int, tmp: str, which: str) -> List[float]:
    """ffmpeg's running momentary ("M", 400 ms) or short-term ("S", 3 s)
    loudness of interleaved stereo, every tenth of a second, in LUFS."""
    path = os.path.join(tmp, "terms.wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())
    res = subprocess.run(["ffmpeg", "-nostats", "-hide_banner", "-i", path, "-af", "ebur128", "-f", "null", "-"],
                         check=True, capture_output=True, text=True)
    key = f"{which}:"
    out = [float(line.split(key)[1].split()[0]) for line in res.stderr.splitlines() if " M:" in line]
    return [v for v in out if v > -70]


def strokes(one: array, mix: array, window: float = 0.04) -> float:
    """How loud a percussive instrument is against the whole mix while it
    strikes: dB between the two over the windows where it is within 6 dB of
    its loudest."""
    n = int(window * RATE)
    levels = [(rms(one, k * window, (k + 1) * window), rms(mix, k * window, (k + 1) * window))
              for k in range(len(one) // (2 * n))]
    top = max(a for a, _ in levels)
    hits = [(a, b) for a, b in levels if a > 0 and a >= top / 2]
    return db(math.sqrt(sum(a * a for a, _ in hits) / sum(b * b for _, b in hits)))


def bass_above(pcm: array, hz: float = 150.0) -> float:
    """dB of the signal's energy above `hz` against all of it."""
    mono = [(pcm[i] + pcm[i + 1]) / 65536.0 for i in range(0, len(pcm) - 1, 2)]
    high = total = 0.0
    for start in range(0, len(mono) - 1024, RATE // 4):
        for k, m in enumerate(analyse.spectrum(mono, start)):
            total += m * m
            if k * RATE / 1024 >= hz:
                high += m * m
    return 10 * math.log10(high / total) if high else -200.0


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
    ap.add_argument("--check", action="store_true", help="fail when a figure strays from its bound")
    args = ap.parse_args()
    ok = True
    for module_file, score_file, what in MODULES:
        good, lines = module_levels(args.render, args.data, module_file, score_file, what)
        ok = ok and good
        print("\n".join(lines))
        print()
    blip, title = blip_over_title(args.render, args.data)
    print(f"The blip: momentary loudness {blip:.1f} LUFS, the title's short-term loudness {title:.1f} LUFS "
          f"(median): {blip - title:+.1f} LU")
    if not BLIP_OVER[0] <= blip - title <= BLIP_OVER[1]:
        print(f"FAULT: the blip stands {blip - title:+.1f} LU over the title")
        ok = False
    print()
    print("The struck voices (from their samples, at the root):")
    for name in ("epiano", "musicbox", "daybox"):
        print("\n".join(colour(name)))
    if args.check and not ok:
        print("levels.py: the music strays from what it promises (the FAULT lines above)", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
