"""The text score: reading it, and compiling it into an XM module.

A score is plain text; a `#` after a space or at the start of a line starts
a comment (in `C#4` it is a sharp). Settings and definitions come
first, then the sections, then the order:

    title      The day
    tempo      72            quarter notes per minute
    meter      4/4
    grid       4             rows per quarter note (speed 6: 24 ticks a beat)
    gain       0.9           scales every note's volume

    instrument keys  epiano  volume 40  pan -20     a voice from synth.py
    instrument fl  flute  volume 56  pan 8  echo 3  echopan -60
                                  an echo of every note 3 rows later, 12 dB
                                  down, panned to -60 (an instrument of its own),
                                  held as long as its note
    instrument box  musicbox  echo 3  echolevel -16   an echo 16 dB down
    instrument box  musicbox  echo 3  echostep 2      an echo let go when its
                                  lead moves on by a tone or less (default: a
                                  semitone), so it never rubs on the next note
    chord      Fmaj7  F2 C3 A3 E4                   a named voicing
    figure     roll   1:0.5 2 3 4 3 2 1 2           chord tones by number

    section A  bars 8                               (or: section D bars 8 from A)
      keys:  ped Fmaj7@roll | % | ...
      bass:  F2:4 | C3:4 | ...

    order    intro A B A
    restart  A             the module goes on from here when it reaches the end

A part line is `name: events`; the name is an instrument, or an instrument and
a tag (`keys.hi`) for a second independent line on the same instrument. An
indented line without a name goes on with the part above, and lines of the
same part add up. Events, separated by spaces:

    C4:2  F#3  Bb2:1/3      a note and its length in beats (kept until changed)
    [A3 C4 E4]:4            a chord
    r:1                     a rest
    _:1                     holds the last note or chord one beat longer
    Fmaj7:4  Fmaj7@roll:8   a named chord, or a chord played through a figure
    |                       bar line: checked against the meter
    %                       the previous bar again
    pp p mp mf f ff         dynamics; `<` or `>` before one makes a hairpin to it
    ped  *                  sustain pedal down (again: re-pedal), and up
    strum=2  vary=3         roll chords by 2 ticks a note; vary volumes by +-3
    echo=off  echo=on       the notes after it without their echo (to the end
                            of the section), and with it again
    C4!:1  D4~  E4'  F4^    after a note or chord tone: accented (2.5 dB over
                            the dynamic), soft (2.5 dB under), a tick late,
                            slurred (no new attack: the voice's slurred form)

In a figure the pitches are chord-tone numbers: `1` is the lowest tone, `2+`
the second an octave up, `1-` the lowest an octave down; numbers past the
chord's size wrap round an octave up.

A section may hold a `tempo:` line of `bpm:beats` events for a ritardando.

Compiling turns notes into cells: each note gets a channel of its own until
its release has died away (notes ring over one another, nothing is cut off),
key-offs go where notes end, volumes into the volume column, sub-row timing
into note delays. A note louder than one channel can play (volume 64) sounds
on two, three or four channels at once, in step, the volume shared between them. Every section in the order becomes one pattern; identical
patterns are stored once. Channel 0 carries the tempo.
"""

import math
import re
from dataclasses import dataclass, field
from fractions import Fraction
from typing import Dict, List, Optional, Tuple

import synth
import xm

DYNAMICS = {"ppp": 0.3, "pp": 0.4, "p": 0.52, "mp": 0.64, "mf": 0.77, "f": 0.88, "ff": 1.0}
NOTE_BASE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
PITCH_RE = re.compile(r"^([A-G])(#|b)?(-?\d)$")
DEGREE_RE = re.compile(r"^(\d+)([+-]*)$")
TOKEN_RE = re.compile(r"\[[^\]]*\][^\s]*|\S+")
COMMENT_RE = re.compile(r"(^|\s)#.*$")  # a '#' inside a word is a sharp
PART_RE = re.compile(r"^([A-Za-z][\w.]*):(\s|$)")
PAN_RANGE = 100
ECHO_SUFFIX = " echo"
MOST_VOLUME = 4 * 64  # a note's volume, over as many as four channels
MARKS = "!~'^"  # after a note: accented, played softly, a tick late, slurred from the one before
SLUR_SUFFIX = " slurred"  # the instrument of slurred notes, on the voice VOICE_slurred
ACCENT = 10 ** (2.5 / 20)  # an accent is 2.5 dB over the dynamic, a soft note 2.5 dB under


class ScoreError(ValueError):
    pass


def parse_pitch(tok: str) -> int:
    m = PITCH_RE.match(tok)
    if not m:
        raise ScoreError(f"not a pitch: {tok!r}")
    letter, acc, octave = m.groups()
    midi = 12 * (int(octave) + 1) + NOTE_BASE[letter] + {"#": 1, "b": -1, None: 0}[acc]
    if not 12 <= midi <= 107:  # XM notes C-0 .. B-7
        raise ScoreError(f"pitch out of range: {tok}")
    return midi


def parse_duration(s: str) -> Fraction:
    try:
        d = Fraction(s)
    except (ValueError, ZeroDivisionError):
        raise ScoreError(f"not a length: {s!r}") from None
    if d <= 0:
        raise ScoreError(f"a length must be positive: {s!r}")
    return d


@dataclass
class InstrumentDecl:
    name: str
    voice: str
    volume: int = 48
    pan: int = 0  # -100 (left) .. 100 (right)
    echo: int = 0  # rows after each note its echo sounds; 0: none
    echo_pan: int = 0  # where the echo sounds
    echo_db: float = -12.0  # how far under its note the echo sounds
    echo_step: int = 1  # an echo stops when its lead moves this many semitones or fewer


@dataclass
class Section:
    name: str
    bars: int
    parts: Dict[str, List[str]] = field(default_factory=dict)  # part -> tokens
    base: Optional["Section"] = None  # the section it was made from


@dataclass
class Piece:
    title: str = "untitled"
    tempo: int = 80
    meter: Tuple[int, int] = (4, 4)
    grid: int = 4
    speed: int = 6
    gain: float = 1.0
    instruments: Dict[str, InstrumentDecl] = field(default_factory=dict)
    chords: Dict[str, List[int]] = field(default_factory=dict)
    figures: Dict[str, List[str]] = field(default_factory=dict)
    sections: Dict[str, Section] = field(default_factory=dict)
    order: List[str] = field(default_factory=list)
    restart: int = 0

    @property
    def bar_beats(self) -> Fraction:
        n, d = self.meter
        return Fraction(n * 4, d)

    def section_beats(self, name: str) -> Fraction:
        return self.sections[name].bars * self.bar_beats


# ------------------------------------------------------------------ parsing


def parse(text: str) -> Piece:
    piece = Piece()
    current: Optional[Section] = None
    part: Optional[str] = None
    restart_name: Optional[str] = None
    for lineno, raw in enumerate(text.splitlines(), start=1):
        line = COMMENT_RE.sub("", raw).strip()
        if not line:
            continue
        try:
            head, _, rest = line.partition(" ")
            rest = rest.strip()
            words = rest.split()
            m = PART_RE.match(line)
            if m or (current is not None and part is not None and raw[:1].isspace()):
                if current is None:
                    raise ScoreError("a part line outside any section")
                if m:
                    part, events = m.group(1), line[m.end() :]
                    if part != "tempo" and part.split(".")[0] not in piece.instruments:
                        raise ScoreError(f"no instrument called {part.split('.')[0]!r}")
                else:
                    events = line  # an indented line goes on with the part above
                current.parts.setdefault(part, []).extend(TOKEN_RE.findall(events))
                continue
            part = None
            current = None
            if head == "title":
                piece.title = rest
            elif head == "tempo":
                piece.tempo = int(rest)
            elif head == "meter":
                n, d = rest.split("/")
                piece.meter = (int(n), int(d))
            elif head == "grid":
                piece.grid = int(rest)
            elif head == "speed":
                piece.speed = int(rest)
            elif head == "gain":
                piece.gain = float(rest)
            elif head == "instrument":
                decl = InstrumentDecl(words[0], words[1])
                synth.voice(decl.voice)  # fails early on an unknown voice
                opts = words[2:]
                if len(opts) % 2:
                    raise ScoreError("instrument options come in pairs")
                for key, val in zip(opts[::2], opts[1::2]):
                    if key == "volume":
                        decl.volume = int(val)
                    elif key == "pan":
                        decl.pan = int(val)
                    elif key == "echo":
                        decl.echo = int(val)
                    elif key == "echopan":
                        decl.echo_pan = int(val)
                    elif key == "echolevel":
                        decl.echo_db = float(val)
                    elif key == "echostep":
                        decl.echo_step = int(val)
                    else:
                        raise ScoreError(f"unknown instrument option {key!r}")
                if not 0 <= decl.volume <= 64 or not all(-PAN_RANGE <= p <= PAN_RANGE for p in (decl.pan, decl.echo_pan)):
                    raise ScoreError("volume is 0..64 and pan -100..100")
                if decl.echo < 0:
                    raise ScoreError("an echo comes after its note")
                if decl.echo_db >= 0:
                    raise ScoreError("an echo sounds under its note")
                piece.instruments[decl.name] = decl
            elif head == "chord":
                piece.chords[words[0]] = [parse_pitch(p) for p in words[1:]]
                if not piece.chords[words[0]]:
                    raise ScoreError("a chord needs notes")
            elif head == "figure":
                piece.figures[words[0]] = TOKEN_RE.findall(rest.partition(" ")[2])
            elif head == "section":
                if len(words) not in (3, 5) or words[1] != "bars" or (len(words) == 5 and words[3] != "from"):
                    raise ScoreError("section NAME bars N [from OTHER]")
                name = words[0]
                if name in piece.sections:
                    raise ScoreError(f"section {name} defined twice")
                current = Section(name, int(words[2]))
                if len(words) == 5:
                    base = piece.sections.get(words[4])
                    if base is None:
                        raise ScoreError(f"no section {words[4]} to start from")
                    if base.bars != current.bars:
                        raise ScoreError("a section made from another has its length")
                    current.parts = {k: [] for k in base.parts}
                    current.base = base
                piece.sections[name] = current
            elif head == "order":
                piece.order = words
            elif head == "restart":
                restart_name = rest
            else:
                raise ScoreError(f"unknown keyword {head!r}")
        except ScoreError as e:
            raise ScoreError(f"line {lineno}: {e}") from None
        except (ValueError, IndexError):
            raise ScoreError(f"line {lineno}: cannot read {line!r}") from None
    # A section made from another keeps the parts it does not write again.
    for s in piece.sections.values():
        if s.base is not None:
            for k, toks in s.parts.items():
                if not toks:
                    s.parts[k] = list(s.base.parts[k])
    if not piece.order:
        raise ScoreError("the score has no order")
    for name in piece.order:
        if name not in piece.sections:
            raise ScoreError(f"the order names an unknown section {name}")
    if restart_name is not None:
        if restart_name.isdigit():
            piece.restart = int(restart_name)
        elif restart_name in piece.order:
            piece.restart = piece.order.index(restart_name)
        else:
            raise ScoreError(f"restart section {restart_name} is not in the order")
        if not 0 <= piece.restart < len(piece.order):
            raise ScoreError("restart position outside the order")
    return piece


# ------------------------------------------------------------- interpreting


@dataclass
class Note:
    part: str
    instrument: str
    start: Fraction  # beats from the start of the song
    length: Fraction  # the written length
    midi: int
    level: float  # 0..1, before the instrument's volume
    roll: int = 0  # position inside a strummed chord
    strum: int = 0  # ticks per position
    lag: int = 0  # ticks behind the beat
    slurred: bool = False  # joined to the note before, without a new attack
    dry: bool = False  # played without the instrument's echo
    end: Fraction = Fraction(0)  # when the key is let go (pedal included)


class _Part:
    """Reads one part of one section instance into notes."""

    def __init__(self, piece: Piece, name: str, start: Fraction, length: Fraction, rng: synth.Lcg):
        self.piece = piece
        self.name = name
        self.instrument = name.split(".")[0]
        self.t = start
        self.start = start
        self.limit = start + length
        self.rng = rng
        self.dur = Fraction(1)
        self.level = DYNAMICS["mp"]
        self.hairpin: Optional[Tuple[Fraction, float, List[Note]]] = None
        self.pedal_down: Optional[Fraction] = None
        self.pedals: List[Tuple[Fraction, Fraction]] = []
        self.strum = 0
        self.vary = 0
        self.dry = False
        self.notes: List[Note] = []
        self.last: List[Note] = []
        self.bar_tokens: List[str] = []
        self.prev_bar: List[str] = []

    def fail(self, msg: str):
        raise ScoreError(f"part {self.name}: {msg}")

    # -- events

    def emit(self, pitches: List[int], dur: Fraction, marks: str = ""):
        if self.t + dur > self.limit:
            self.fail(f"runs past the end of its section at beat {self.t - self.start + dur}")
        self.last = []
        for i, p in enumerate(pitches):
            level = self.level
            if self.vary:
                level += self.vary * self.rng.next() / 64.0
            level *= ACCENT ** (marks.count("!") - marks.count("~"))
            n = Note(self.name, self.instrument, self.t, dur, p, level, i, self.strum, marks.count("'"),
                     slurred="^" in marks, dry=self.dry)
            self.notes.append(n)
            self.last.append(n)
            if self.hairpin is not None:
                self.hairpin[2].append(n)
        self.t += dur

    def dynamic(self, word: str):
        target = DYNAMICS[word]
        if self.hairpin is not None:
            t0, l0, notes = self.hairpin
            span = self.t - t0
            for n in notes:
                frac = float((n.start - t0) / span) if span else 1.0
                n.level += (l0 + (target - l0) * frac) - l0
            self.hairpin = None
        self.level = target

    def pedal(self, down: bool):
        if self.pedal_down is not None:
            self.pedals.append((self.pedal_down, self.t))
            self.pedal_down = None
        if down:
            self.pedal_down = self.t

    def take_duration(self, tok: str) -> Tuple[str, Fraction]:
        if ":" in tok:
            body, _, d = tok.rpartition(":")
            self.dur = parse_duration(d)
            return body, self.dur
        return tok, self.dur

    def resolve_chord(self, body: str) -> List[int]:
        if body.startswith("["):
            if not body.endswith("]"):
                self.fail(f"unclosed chord {body!r}")
            return [parse_pitch(p) for p in body[1:-1].split()]
        if body in self.piece.chords:
            return list(self.piece.chords[body])
        self.fail(f"unknown chord {body!r}")

    def degree(self, tok: str, chord: List[int]) -> int:
        m = DEGREE_RE.match(tok)
        if not m:
            self.fail(f"not a chord tone: {tok!r}")
        d = int(m.group(1)) - 1
        if d < 0:
            self.fail("chord tones count from 1")
        shift = 12 * (d // len(chord)) + 12 * (m.group(2).count("+") - m.group(2).count("-"))
        return chord[d % len(chord)] + shift

    # -- the token loop

    def run(self, tokens: List[str], chord: Optional[List[int]] = None):
        for tok in tokens:
            self.token(tok, chord)

    def token(self, tok: str, chord: Optional[List[int]]):
        if tok == "|":
            if chord is not None:
                self.fail("no bar lines inside a figure")
            if (self.t - self.start) % self.piece.bar_beats:
                self.fail(f"bar line at beat {self.t - self.start}, not at the end of a bar")
            self.prev_bar, self.bar_tokens = self.bar_tokens, []
            return
        if chord is None:
            self.bar_tokens.append(tok)
        if tok == "%":
            if chord is not None or not self.prev_bar:
                self.fail("% repeats a previous bar")
            self.bar_tokens.pop()
            self.run(list(self.prev_bar))
            return
        if tok in DYNAMICS:
            self.dynamic(tok)
        elif tok in ("<", ">"):
            self.hairpin = (self.t, self.level, [])
        elif tok == "ped":
            self.pedal(True)
        elif tok == "*":
            self.pedal(False)
        elif tok.startswith("strum="):
            self.strum = int(tok[6:])
        elif tok.startswith("vary="):
            self.vary = int(tok[5:])
        elif tok in ("echo=off", "echo=on"):
            self.dry = tok == "echo=off"
        else:
            body, dur = self.take_duration(tok)
            marks = body[len(body.rstrip(MARKS)) :]
            body = body.rstrip(MARKS) or body
            if body == "r":
                self.last = []
                self.t += dur
            elif body == "_":
                if not self.last:
                    self.fail("_ holds nothing")
                if self.t + dur > self.limit:
                    self.fail("a held note runs past the end of its section")
                for n in self.last:
                    n.length += dur
                self.t += dur
            elif "@" in body:
                if chord is not None:
                    self.fail("no figures inside figures")
                cname, _, fname = body.partition("@")
                tones = self.resolve_chord(cname)
                fig = self.piece.figures.get(fname)
                if fig is None:
                    self.fail(f"unknown figure {fname!r}")
                self.figure(tones, fig, dur if ":" in tok else None)
            elif chord is not None and (body.startswith("[") or DEGREE_RE.match(body)):
                if body.startswith("["):
                    pitches = [self.degree(d, chord) for d in body[1:-1].split()]
                else:
                    pitches = [self.degree(body, chord)]
                self.emit(pitches, dur, marks)
            elif body.startswith("[") or body in self.piece.chords:
                self.emit(self.resolve_chord(body), dur, marks)
            else:
                self.emit([parse_pitch(body)], dur, marks)

    def figure(self, tones: List[int], fig: List[str], span: Optional[Fraction]):
        saved = self.dur
        t0 = self.t
        if span is None:
            self.run(fig, tones)
        else:
            end = t0 + span
            limit, self.limit = self.limit, min(self.limit, end)
            while self.t < end:
                before = self.t
                for tok in fig:
                    if self.t >= end:
                        break
                    body, dur = self.take_duration(tok)
                    if self.t + dur > end and body not in ("ped", "*") and tok not in DYNAMICS:
                        tok = f"{body}:{end - self.t}"  # the last note is cut to fit
                    self.token(tok, tones)
                if self.t == before:
                    self.fail("a figure that takes no time cannot fill a length")
            self.limit = limit
        self.dur = saved

    def finish(self) -> List[Note]:
        if self.hairpin is not None:
            self.fail("a hairpin without the dynamic it leads to")
        self.pedal(False)
        for n in self.notes:
            n.end = n.start + n.length
            for down, up in self.pedals:
                if down < n.end < up:  # let go while the pedal is down
                    n.end = up
        # As on a piano, striking a pitch again silences the string that was
        # still ringing at that pitch.
        ringing: Dict[int, Note] = {}
        for n in sorted(self.notes, key=lambda n: (n.start, n.roll)):
            old = ringing.get(n.midi)
            if old is not None and old.end > n.start:
                old.end = n.start
            ringing[n.midi] = n
        return self.notes


def notes_of(piece: Piece) -> Tuple[List[Note], List[Tuple[Fraction, int]], List[Fraction]]:
    """Every note of the song in time order, the tempo changes (beat, bpm) and
    the start beat of every order entry (plus the end)."""
    rng = synth.Lcg(2027)
    notes: List[Note] = []
    tempi: List[Tuple[Fraction, int]] = []
    starts = [Fraction(0)]
    for name in piece.order:
        sec = piece.sections[name]
        t0 = starts[-1]
        length = piece.section_beats(name)
        tempi.append((t0, piece.tempo))
        for part, tokens in sec.parts.items():
            if part == "tempo":
                t = t0
                for tok in tokens:
                    if tok == "|":
                        continue
                    bpm, _, d = tok.partition(":")
                    tempi.append((t, int(bpm)))
                    t += parse_duration(d)
                continue
            try:
                p = _Part(piece, part, t0, length, rng)
                p.run(tokens)
                notes.extend(p.finish())
            except ScoreError as e:
                raise ScoreError(f"section {name}, {e}") from None
        starts.append(t0 + length)
    notes.sort(key=lambda n: (n.start, n.roll, n.midi, n.part))
    # Later tempo marks at the same beat win.
    merged: Dict[Fraction, int] = {}
    for t, bpm in tempi:
        merged[t] = bpm
    return notes, sorted(merged.items()), starts


# ---------------------------------------------------------------- compiling


@dataclass
class Placed:
    note: Note
    on: int  # tick of the note-on
    off: Optional[int]  # tick of the key-off (None: a one-shot)
    busy: int  # tick from which the channel is free again
    volume: int
    channel: int = -1


@dataclass
class Compiled:
    module: xm.Module
    seconds: float  # from the start to the end of the order
    loop_seconds: float  # where the repeat goes on from
    channels_used: int
    notes: int
    rung_over: int = 0  # notes still sounding at the end of the order


def xm_bpm(piece: Piece, tempo: int) -> int:
    ticks_per_beat = piece.grid * piece.speed
    bpm = Fraction(tempo * ticks_per_beat, 24)
    if bpm.denominator != 1 or not 32 <= bpm <= 255:
        raise ScoreError(f"tempo {tempo} gives no whole XM BPM in 32..255 with this grid and speed")
    return int(bpm)


# After a key-off the note's volume falls by fadeout/32768 of full every tick
# (measured with DUMB: fadeout 4095 is silent after 8 ticks).
FADE_FULL = 32768
XM_NOTE0 = 12  # the MIDI note of the XM's first note, C-0


def _release_ticks(fadeout: int) -> int:
    return math.ceil(FADE_FULL / fadeout) if fadeout else 10**9


def make_instrument(decl: InstrumentDecl, ticks_per_second: float,
                    highest: Optional[int] = None) -> Tuple[xm.Instrument, synth.Voice]:
    v = synth.voice(decl.voice)
    rel, fine = v.tuning()
    pan = max(0, min(255, 128 + round(decl.pan * 127 / PAN_RANGE)))
    sample = xm.Sample(
        name=v.name,
        data=v.frames,
        loop_type=xm.LOOP_FORWARD if v.loop_length else xm.LOOP_NONE,
        loop_start=v.loop_start,
        loop_length=v.loop_length,
        volume=64,
        finetune=fine,
        panning=pan,
        relative_note=rel,
    )
    points = []
    last = -1
    for sec, level in v.envelope:
        x = max(last + 1, round(sec * ticks_per_second))
        points.append((x, level))
        last = x
    release_ticks = max(1.0, v.release * ticks_per_second)
    fadeout = min(0xFFF, max(1, round(FADE_FULL / release_ticks)))
    samples, keymap = [sample], [0] * 96
    # The voice's sample for its highest notes, when the instrument plays any
    # (`highest`: its highest MIDI note; None: always).
    if v.upper and (highest is None or highest >= v.upper[0]):
        note, high = v.upper
        up_rel, up_fine = high.tuning()
        samples.append(xm.Sample(**{**sample.__dict__, "name": high.name, "data": high.frames,
                                    "loop_start": high.loop_start, "loop_length": high.loop_length,
                                    "finetune": up_fine, "relative_note": up_rel}))
        keymap = [0] * (note - XM_NOTE0) + [1] * (96 - note + XM_NOTE0)
    ins = xm.Instrument(
        name=decl.name,
        samples=samples,
        keymap=keymap,
        volume_envelope=xm.Envelope(points=points, enabled=True),
        vibrato=v.vibrato,
        fadeout=fadeout,
    )
    return ins, v


def echoes(piece: Piece, decl: InstrumentDecl, notes: List[Note]) -> List[Note]:
    """The echo of every note of `decl`'s parts: the note again, `decl.echo`
    rows later and quieter, let go as long after its note as it started
    (pedal and ties included), with an attack of its own. When the lead moves
    by `decl.echo_step` semitones or fewer while the echo would still sound,
    the echo is let go as that note starts, or left out if the note came
    first: an echo tails long notes and leaps, and never rubs on its lead.
    Notes played `echo=off` have none."""
    delay = Fraction(decl.echo, piece.grid)
    under = 10 ** (decl.echo_db / 20)
    lead = [n for n in notes if n.instrument == decl.name]
    out = []
    for n in lead:
        if n.dry:
            continue
        start, end = n.start + delay, n.end + delay
        for m in lead:
            if m.start > n.start and 0 < abs(m.midi - n.midi) <= decl.echo_step and m.start < end and m.end > start:
                end = min(end, max(m.start, start))
        if end > start:
            out.append(Note(n.part + ECHO_SUFFIX, decl.name + ECHO_SUFFIX, start, n.length, n.midi, n.level * under,
                            roll=n.roll, strum=n.strum, lag=n.lag, slurred=False, end=end))
    return out


def compile_piece(piece: Piece, max_channels: int = 31) -> Compiled:
    notes, tempi, starts = notes_of(piece)
    tpb = piece.grid * piece.speed  # ticks per beat
    base_bpm = xm_bpm(piece, piece.tempo)
    tps = base_bpm * 0.4  # ticks per second at the main tempo
    decls = dict(piece.instruments)
    # An instrument with an echo gets a second XM instrument on the same
    # voice, panned where the echo sounds, and every note a quieter copy on it.
    for decl in piece.instruments.values():
        if decl.echo:
            name = decl.name + ECHO_SUFFIX
            decls[name] = InstrumentDecl(name, decl.voice, decl.volume, decl.echo_pan)
            notes += echoes(piece, decl, notes)
    # Slurred notes play on a third instrument: the voice's slurred form.
    for decl in piece.instruments.values():
        slurred = [n for n in notes if n.instrument == decl.name and n.slurred]
        if slurred:
            voice = decl.voice + "_slurred"
            if voice not in synth.VOICES:
                raise ScoreError(f"{decl.name}: the voice {decl.voice} has no slurred form")
            name = decl.name + SLUR_SUFFIX
            decls[name] = InstrumentDecl(name, voice, decl.volume, decl.pan)
            for n in slurred:
                n.instrument = name
    notes.sort(key=lambda n: (n.start, n.roll, n.midi, n.part))
    names = list(decls)
    highest: Dict[str, int] = {}
    for n in notes:
        highest[n.instrument] = max(highest.get(n.instrument, 0), n.midi)
    built = {n: make_instrument(decls[n], tps, highest.get(n, 0)) for n in names}

    def ticks(beats: Fraction) -> int:
        t = beats * tpb
        if t.denominator != 1:
            raise ScoreError(f"beat {beats} falls between ticks")
        return int(t)

    total = ticks(starts[-1])
    restart = ticks(starts[piece.restart])
    placed: List[Placed] = []
    for n in notes:
        ins, v = built[n.instrument]
        on = ticks(n.start) + n.roll * n.strum + n.lag
        vol = max(1, min(MOST_VOLUME, round(decls[n.instrument].volume * n.level * piece.gain)))
        if v.loop_length:
            # A key-off never shares the row of its note-on.
            off = max(ticks(n.end), (on // piece.speed + 1) * piece.speed)
            busy = off + _release_ticks(ins.fadeout) + 2
        else:
            off = None
            busy = on + math.ceil(v.seconds_at(n.midi) * tps) + 2
        # A note louder than one channel can play sounds on two or more at
        # once, in step, which add up: the volume split between them.
        # A channel is busy to the end of the row its note dies in: the next
        # note on it never shares that row (a cell holds one event).
        busy = -(-busy // piece.speed) * piece.speed
        copies = -(-vol // 64)
        for k in range(copies):
            placed.append(Placed(n, on, off, busy, (vol + k) // copies))

    # Channel 0 carries the tempo; notes take 1.. as they need them. A note
    # whose release runs past the end also holds its channel at the restart
    # point, where the repeat goes on, so those are placed first.
    busy: List[List[Tuple[int, int]]] = [[] for _ in range(max_channels)]

    def free(ch: int, spans: List[Tuple[int, int]]) -> bool:
        return all(b <= s0 or a >= s1 for a, b in busy[ch] for s0, s1 in spans)

    def spans_of(p: Placed) -> List[Tuple[int, int]]:
        if p.busy <= total:
            return [(p.on, p.busy)]
        if p.on < restart:
            raise ScoreError("a note before the restart point rings past the end")
        return [(p.on, total), (restart, restart + p.busy - total)]

    wrapping = [p for p in placed if p.busy > total]
    for p in wrapping + [p for p in placed if p.busy <= total]:
        # The free channel that has rested longest; a new one only when every
        # channel in use is still sounding.
        spans = spans_of(p)
        best = None
        for ch in range(1, max_channels):
            if not busy[ch]:
                if best is None:
                    best = (0, ch)
                break
            if free(ch, spans):
                idle = min((p.on - b for a, b in busy[ch] if b <= p.on), default=0)
                if best is None or idle > best[0]:
                    best = (idle, ch)
        if best is None:
            raise ScoreError(f"more than {max_channels - 1} notes at once at beat {p.note.start}")
        p.channel = best[1]
        busy[p.channel].extend(spans)
    used = max((p.channel for p in placed), default=0)
    channels = used + 1 + (used + 1) % 2

    rows_total = total // piece.speed
    grid: Dict[Tuple[int, int], xm.Cell] = {}

    def put(tick: int, ch: int, cell: xm.Cell, what: str):
        if tick >= total:
            tick = restart + (tick - total)
        row, delay = divmod(tick, piece.speed)
        if delay:
            cell.effect, cell.param = 0x0E, 0xD0 | delay
        if (row, ch) in grid:
            raise ScoreError(f"two events in one cell ({what}) at row {row}, channel {ch}")
        grid[(row, ch)] = cell

    ins_index = {n: i + 1 for i, n in enumerate(names)}
    for p in placed:
        xm_note = p.note.midi - XM_NOTE0 + 1
        put(p.on, p.channel, xm.Cell(xm_note, ins_index[p.note.instrument], 0x10 + p.volume), "note")
        if p.off is not None:
            put(p.off, p.channel, xm.Cell(xm.KEY_OFF), "key-off")
    for beat, bpm in tempi:
        row = ticks(beat) // piece.speed
        grid[(row, 0)] = xm.Cell(effect=0x0F, param=xm_bpm(piece, bpm))

    patterns: List[xm.Pattern] = []
    order: List[int] = []
    seen: Dict[bytes, int] = {}
    for i in range(len(piece.order)):
        r0, r1 = ticks(starts[i]) // piece.speed, ticks(starts[i + 1]) // piece.speed
        rows = [[grid.get((r, c), xm.Cell()) for c in range(channels)] for r in range(r0, r1)]
        pat = xm.Pattern(rows)
        key = xm._pack_pattern(pat, channels) + bytes([len(rows) & 0xFF, len(rows) >> 8])
        if key not in seen:
            seen[key] = len(patterns)
            patterns.append(pat)
        order.append(seen[key])
    assert rows_total == sum(len(patterns[o].rows) for o in order)

    module = xm.Module(
        name=piece.title[:20],
        channels=channels,
        order=order,
        patterns=patterns,
        instruments=[built[n][0] for n in names],
        restart=piece.restart,
        speed=piece.speed,
        bpm=base_bpm,
    )

    def seconds_until(beat: Fraction) -> float:
        s = 0.0
        marks = tempi + [(beat, 0)]
        for (t0, bpm), (t1, _) in zip(marks, marks[1:]):
            if t0 >= beat:
                break
            s += float(min(t1, beat) - t0) * 60.0 / bpm
        return s

    return Compiled(module, seconds_until(starts[-1]), seconds_until(starts[piece.restart]), used, len(notes),
                    len(wrapping))


def listing(m: xm.Module) -> str:
    """The patterns as a tracker would show them, for reading and debugging."""
    names = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]
    out = []
    for pi, p in enumerate(m.patterns):
        out.append(f"pattern {pi} ({len(p.rows)} rows)")
        for r, row in enumerate(p.rows):
            cells = []
            for c in row:
                if c.note == xm.KEY_OFF:
                    note = "==="
                elif c.note:
                    note = f"{names[(c.note - 1) % 12]}{(c.note - 1) // 12}"
                else:
                    note = "..."
                ins = f"{c.instrument:02d}" if c.instrument else ".."
                vol = f"{c.volume - 0x10:02d}" if c.volume else ".."
                fx = f"{c.effect:X}{c.param:02X}" if (c.effect or c.param) else "..."
                cells.append(f"{note} {ins} {vol} {fx}")
            out.append(f"{r:3d} | " + " | ".join(cells))
    return "\n".join(out)
