"""FastTracker 2 extended modules (XM, version 0x0104): a small data model,
a writer and a reader.

The writer produces what DUMB and the trackers expect: the 276-byte header
counted from offset 60, the case-sensitive magic with its trailing space,
263-byte instrument headers, sample lengths and loops in bytes, delta-encoded
sample data and packed pattern cells (an empty cell is the single byte 0x80).

The reader exists so the writer can be tested: read(write(m)) == m for every
field the model holds, and write(read(b)) == b for every file we write.
"""

import struct
from dataclasses import dataclass, field
from typing import List, Optional, Tuple

MAGIC = b"Extended Module: "
VERSION = 0x0104
HEADER_SIZE = 276  # counted from offset 60: 20 bytes of fields + 256 orders
PATTERN_HEADER_SIZE = 9
INSTRUMENT_HEADER_SIZE = 263
SAMPLE_HEADER_SIZE = 40

KEY_OFF = 97  # the note value that releases a note
MAX_POINTS = 12

# Sample type bits.
LOOP_NONE, LOOP_FORWARD, LOOP_PINGPONG = 0, 1, 2
SIXTEEN_BIT = 0x10


class XMError(ValueError):
    """A module that cannot be written, or bytes that are not a module."""


@dataclass
class Cell:
    """One channel of one row. Zero means "nothing" in every field."""

    note: int = 0  # 1..96 (1 = C-0), 97 = key off
    instrument: int = 0  # 1..128
    volume: int = 0  # volume column byte: 0x10..0x50 sets volume 0..64
    effect: int = 0
    param: int = 0

    def empty(self) -> bool:
        return not (self.note or self.instrument or self.volume or self.effect or self.param)


@dataclass
class Pattern:
    rows: List[List[Cell]]  # rows x channels


@dataclass
class Envelope:
    points: List[Tuple[int, int]] = field(default_factory=list)  # (tick, 0..64)
    sustain: Optional[int] = None  # point index
    loop: Optional[Tuple[int, int]] = None  # (start point, end point)
    enabled: bool = False


@dataclass
class Sample:
    name: str
    data: List[int]  # frames: signed 16-bit (or signed 8-bit when bits == 8)
    bits: int = 16
    loop_type: int = LOOP_NONE
    loop_start: int = 0  # frames
    loop_length: int = 0  # frames
    volume: int = 64
    finetune: int = 0  # -128..127, 1/128 of a semitone
    panning: int = 128
    relative_note: int = 0


@dataclass
class Instrument:
    name: str
    samples: List[Sample]
    keymap: List[int] = field(default_factory=lambda: [0] * 96)  # sample index per note
    volume_envelope: Envelope = field(default_factory=Envelope)
    panning_envelope: Envelope = field(default_factory=Envelope)
    vibrato: Tuple[int, int, int, int] = (0, 0, 0, 0)  # type, sweep, depth, rate
    fadeout: int = 0  # 0..0xFFF


@dataclass
class Module:
    name: str
    channels: int
    order: List[int]
    patterns: List[Pattern]
    instruments: List[Instrument]
    restart: int = 0
    speed: int = 6  # ticks per row
    bpm: int = 125
    linear: bool = True
    tracker: str = "charles xm.py"


# ---------------------------------------------------------------- writing


def _text(s: str, n: int) -> bytes:
    b = s.encode("ascii")
    if len(b) > n:
        raise XMError(f"name {s!r} longer than {n} characters")
    return b.ljust(n, b"\0")


def _pack_pattern(p: Pattern, channels: int) -> bytes:
    out = bytearray()
    for r, row in enumerate(p.rows):
        if len(row) != channels:
            raise XMError(f"row {r} has {len(row)} cells, the module {channels} channels")
        for c in row:
            fields = (c.note, c.instrument, c.volume, c.effect, c.param)
            for v in fields:
                if not 0 <= v <= 255:
                    raise XMError(f"cell value {v} out of range in row {r}")
            if c.note > KEY_OFF:
                raise XMError(f"note {c.note} out of range in row {r}")
            if all(fields):
                out += bytes(fields)  # every field present: the unpacked form is shorter
                continue
            flags = 0x80
            body = bytearray()
            for bit, v in enumerate(fields):
                if v:
                    flags |= 1 << bit
                    body.append(v)
            out.append(flags)
            out += body
    return bytes(out)


def _delta(data: List[int], bits: int) -> bytes:
    lo, hi = (-128, 127) if bits == 8 else (-32768, 32767)
    mask = 0xFF if bits == 8 else 0xFFFF
    prev = 0
    deltas = []
    for v in data:
        if not lo <= v <= hi:
            raise XMError(f"sample value {v} out of {bits}-bit range")
        deltas.append((v - prev) & mask)
        prev = v
    if bits == 8:
        return bytes(deltas)
    return struct.pack(f"<{len(deltas)}H", *deltas)


def _envelope_bytes(e: Envelope) -> bytes:
    if len(e.points) > MAX_POINTS:
        raise XMError("an envelope has at most 12 points")
    flat = []
    last_x = -1
    for x, y in e.points:
        if x <= last_x or not 0 <= y <= 64 or x > 0xFFFF:
            raise XMError(f"envelope point ({x}, {y}) out of order or range")
        last_x = x
        flat += [x, y]
    flat += [0] * (2 * MAX_POINTS - len(flat))
    return struct.pack("<24H", *flat)


def _envelope_flags(e: Envelope) -> Tuple[int, int, int, int]:
    """(type bits, sustain point, loop start, loop end)."""
    flags = 1 if e.enabled else 0
    sustain = loop_start = loop_end = 0
    if e.sustain is not None:
        flags |= 2
        sustain = e.sustain
    if e.loop is not None:
        flags |= 4
        loop_start, loop_end = e.loop
    for i in (sustain, loop_start, loop_end):
        if e.points and i >= len(e.points):
            raise XMError("envelope sustain or loop point past the last point")
    return flags, sustain, loop_start, loop_end


def _instrument_bytes(ins: Instrument) -> bytes:
    if not 1 <= len(ins.samples) <= 16:
        raise XMError("an instrument holds 1 to 16 samples")
    if len(ins.keymap) != 96 or any(not 0 <= k < len(ins.samples) for k in ins.keymap):
        raise XMError("the keymap names a sample for each of 96 notes")
    if not 0 <= ins.fadeout <= 0xFFF:
        raise XMError("fadeout is 0..0xFFF")
    vflags, vsus, vls, vle = _envelope_flags(ins.volume_envelope)
    pflags, psus, pls, ple = _envelope_flags(ins.panning_envelope)
    head = struct.pack("<I22sBH", INSTRUMENT_HEADER_SIZE, _text(ins.name, 22), 0, len(ins.samples))
    head += struct.pack("<I", SAMPLE_HEADER_SIZE)
    head += bytes(ins.keymap)
    head += _envelope_bytes(ins.volume_envelope) + _envelope_bytes(ins.panning_envelope)
    head += bytes([len(ins.volume_envelope.points), len(ins.panning_envelope.points)])
    head += bytes([vsus, vls, vle, psus, pls, ple, vflags, pflags])
    head += bytes(ins.vibrato)
    head += struct.pack("<H", ins.fadeout)
    head += bytes(22)
    assert len(head) == INSTRUMENT_HEADER_SIZE

    headers = bytearray()
    datas = bytearray()
    for s in ins.samples:
        if s.bits not in (8, 16):
            raise XMError("samples are 8 or 16 bits")
        width = s.bits // 8
        if s.loop_type != LOOP_NONE:
            if s.loop_length <= 0 or s.loop_start < 0 or s.loop_start + s.loop_length > len(s.data):
                raise XMError(f"sample {s.name!r}: loop outside the data")
        for name, v, lo, hi in (
            ("volume", s.volume, 0, 64),
            ("finetune", s.finetune, -128, 127),
            ("panning", s.panning, 0, 255),
            ("relative note", s.relative_note, -128, 127),
        ):
            if not lo <= v <= hi:
                raise XMError(f"sample {s.name!r}: {name} {v} out of range")
        type_byte = s.loop_type | (SIXTEEN_BIT if s.bits == 16 else 0)
        headers += struct.pack(
            "<IIIBbBBbB22s",
            len(s.data) * width,
            s.loop_start * width,
            s.loop_length * width,
            s.volume,
            s.finetune,
            type_byte,
            s.panning,
            s.relative_note,
            0,
            _text(s.name, 22),
        )
        datas += _delta(s.data, s.bits)
    return head + bytes(headers) + bytes(datas)


def write(m: Module) -> bytes:
    if not 1 <= m.channels <= 32:
        raise XMError("1 to 32 channels")
    if not 1 <= len(m.order) <= 256:
        raise XMError("the order list holds 1 to 256 entries")
    if not 0 <= m.restart < len(m.order):
        raise XMError("the restart position must be inside the order list")
    if any(not 0 <= o < len(m.patterns) for o in m.order):
        raise XMError("the order list names a pattern that does not exist")
    if not 1 <= m.speed <= 31 or not 32 <= m.bpm <= 255:
        raise XMError("speed 1..31 and BPM 32..255")
    out = bytearray()
    out += MAGIC + _text(m.name, 20) + b"\x1a" + _text(m.tracker, 20)
    out += struct.pack("<HI", VERSION, HEADER_SIZE)
    out += struct.pack(
        "<HHHHHHHH",
        len(m.order),
        m.restart,
        m.channels,
        len(m.patterns),
        len(m.instruments),
        1 if m.linear else 0,
        m.speed,
        m.bpm,
    )
    out += bytes(m.order).ljust(256, b"\0")
    assert len(out) == 60 + HEADER_SIZE
    for p in m.patterns:
        if not 1 <= len(p.rows) <= 256:
            raise XMError("a pattern has 1 to 256 rows")
        data = _pack_pattern(p, m.channels)
        out += struct.pack("<IBHH", PATTERN_HEADER_SIZE, 0, len(p.rows), len(data)) + data
    for ins in m.instruments:
        out += _instrument_bytes(ins)
    return bytes(out)


# ---------------------------------------------------------------- reading


class _Reader:
    def __init__(self, b: bytes):
        self.b = b
        self.pos = 0

    def take(self, n: int) -> bytes:
        if self.pos + n > len(self.b):
            raise XMError("truncated module")
        chunk = self.b[self.pos : self.pos + n]
        self.pos += n
        return chunk

    def unpack(self, fmt: str):
        return struct.unpack(fmt, self.take(struct.calcsize(fmt)))


def _name(b: bytes) -> str:
    return b.rstrip(b"\0").decode("ascii")


def _read_envelope(raw: bytes, count: int, sus: int, ls: int, le: int, flags: int) -> Envelope:
    vals = struct.unpack("<24H", raw)
    points = [(vals[2 * i], vals[2 * i + 1]) for i in range(count)]
    return Envelope(
        points=points,
        sustain=sus if flags & 2 else None,
        loop=(ls, le) if flags & 4 else None,
        enabled=bool(flags & 1),
    )


def _undelta(raw: bytes, bits: int) -> List[int]:
    out = []
    acc = 0
    if bits == 8:
        for d in raw:
            acc = (acc + d) & 0xFF
            out.append(acc - 256 if acc > 127 else acc)
    else:
        for (d,) in struct.iter_unpack("<H", raw):
            acc = (acc + d) & 0xFFFF
            out.append(acc - 65536 if acc > 32767 else acc)
    return out


def read(b: bytes) -> Module:
    r = _Reader(b)
    if r.take(17) != MAGIC:
        raise XMError("not an extended module")
    name = _name(r.take(20))
    if r.take(1) != b"\x1a":
        raise XMError("missing 0x1A after the module name")
    tracker = _name(r.take(20))
    version, header_size = r.unpack("<HI")
    if version != VERSION:
        raise XMError(f"version {version:#06x}; only 0x0104 is read")
    length, restart, channels, npat, nins, flags, speed, bpm = r.unpack("<HHHHHHHH")
    order = list(r.take(256)[:length])
    r.pos = 60 + header_size

    patterns = []
    for _ in range(npat):
        start = r.pos
        hlen, _packing, nrows, size = r.unpack("<IBHH")
        r.pos = start + hlen
        data = r.take(size)
        rows = []
        i = 0
        for _row in range(nrows):
            row = []
            for _ch in range(channels):
                if size == 0:
                    row.append(Cell())
                    continue
                if i >= len(data):
                    raise XMError("pattern data ends early")
                first = data[i]
                i += 1
                vals = [0] * 5
                if first & 0x80:
                    for bit in range(5):
                        if first & (1 << bit):
                            vals[bit] = data[i]
                            i += 1
                else:
                    vals[0] = first
                    vals[1:] = data[i : i + 4]
                    i += 4
                row.append(Cell(*vals))
            rows.append(row)
        patterns.append(Pattern(rows))

    instruments = []
    for _ in range(nins):
        start = r.pos
        size, iname, _itype, nsamples = r.unpack("<I22sBH")
        if nsamples == 0:
            r.pos = start + size
            instruments.append(Instrument(_name(iname), []))
            continue
        (sample_header_size,) = r.unpack("<I")
        keymap = list(r.take(96))
        venv_raw = r.take(48)
        penv_raw = r.take(48)
        nv, np_, vsus, vls, vle, psus, pls, ple, vflags, pflags = r.take(10)
        vibrato = tuple(r.take(4))
        (fadeout,) = r.unpack("<H")
        r.pos = start + size
        heads = []
        for _s in range(nsamples):
            hs = r.pos
            heads.append(r.unpack("<IIIBbBBbB22s"))
            r.pos = hs + sample_header_size
        samples = []
        for length_b, ls_b, ll_b, vol, ft, typ, pan, rel, _res, sname in heads:
            bits = 16 if typ & SIXTEEN_BIT else 8
            width = bits // 8
            samples.append(
                Sample(
                    name=_name(sname),
                    data=_undelta(r.take(length_b), bits),
                    bits=bits,
                    loop_type=typ & 3,
                    loop_start=ls_b // width,
                    loop_length=ll_b // width,
                    volume=vol,
                    finetune=ft,
                    panning=pan,
                    relative_note=rel,
                )
            )
        instruments.append(
            Instrument(
                name=_name(iname),
                samples=samples,
                keymap=keymap,
                volume_envelope=_read_envelope(venv_raw, nv, vsus, vls, vle, vflags),
                panning_envelope=_read_envelope(penv_raw, np_, psus, pls, ple, pflags),
                vibrato=vibrato,
                fadeout=fadeout,
            )
        )
    return Module(
        name=name,
        channels=channels,
        order=order,
        patterns=patterns,
        instruments=instruments,
        restart=restart,
        speed=speed,
        bpm=bpm,
        linear=bool(flags & 1),
        tracker=tracker,
    )
