"""The game's instruments, synthesized from nothing but arithmetic.

Every voice is a short sample: an attack that may hold inharmonic partials and
breath, then (for sustained voices) a loop. A loop only ever holds partials
with a whole number of cycles in it, so the splice is seamless by
construction; the attack's extra partials have died away exactly at the loop
start. Samples start at zero (a ramp of a few milliseconds) and one-shots end
at zero, so no note clicks on or off.

The long-term shape of a note (the decay of a struck tone, the swell of the
pad, the release after the key is let go) lives in the instrument's volume
envelope and fadeout, given here in seconds and turned into ticks by the
score compiler for the tempo of the piece.

Randomness (noise, partial phases) comes from a fixed linear congruential
generator, so every run produces the same bytes.
"""

import math
from dataclasses import dataclass, field
from typing import Callable, Dict, List, Optional, Tuple

A4 = 440.0
C4_RATE = 8363  # XM plays C-4 of a sample with relative note 0 at this rate


def midi_hz(m: float) -> float:
    return A4 * 2.0 ** ((m - 69) / 12.0)


@dataclass
class Voice:
    name: str
    frames: List[int]  # signed 16-bit
    rate: float  # frames per second when played at `root`
    root: int  # MIDI note
    loop_start: int = 0
    loop_length: int = 0  # 0: a one-shot
    envelope: List[Tuple[float, int]] = field(default_factory=lambda: [(0.0, 64)])  # (s, 0..64)
    release: float = 0.3  # seconds from key-off to silence
    vibrato: Tuple[int, int, int, int] = (0, 0, 0, 0)  # XM auto-vibrato: type, sweep, depth, rate
    # From this MIDI note up the instrument plays another sample: the same
    # voice without the partials that would pass half the game's rate (5.5 kHz)
    # and fold back down as a false tone.
    upper: Optional[Tuple[int, "Voice"]] = None

    def tuning(self) -> Tuple[int, int]:
        """(relative note, finetune) so that the XM note for `root` plays at `rate`."""
        semis = 12.0 * math.log2(self.rate / C4_RATE) + 60 - self.root
        total = round(semis * 128)
        rel, fine = divmod(total, 128)
        if fine >= 64:  # keep the finetune inside -64..63 of the nearest semitone
            rel, fine = rel + 1, fine - 128
        return rel, fine

    def seconds_at(self, midi: int) -> float:
        """How long a one-shot lasts when played at `midi`."""
        return len(self.frames) / (self.rate * 2.0 ** ((midi - self.root) / 12.0))


class Lcg:
    """A 32-bit linear congruential generator: the same numbers everywhere."""

    def __init__(self, seed: int):
        self.state = seed & 0xFFFFFFFF

    def next(self) -> float:
        """Uniform in [-1, 1)."""
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0

    def phase(self) -> float:
        return (self.next() + 1.0) * math.pi


def fade(t: float, t0: float, t1: float) -> float:
    """1 before t0, 0 after t1, a smooth cosine in between."""
    if t <= t0:
        return 1.0
    if t >= t1:
        return 0.0
    return 0.5 + 0.5 * math.cos(math.pi * (t - t0) / (t1 - t0))


def settle(a0: float, a1: float, tau: float, end: float) -> Callable[[float], float]:
    """An amplitude that falls from a0 towards a1 with time constant tau and
    lands exactly on a1 at `end` (where the loop starts)."""
    tail = math.exp(-end / tau)

    def amp(t: float) -> float:
        if t >= end:
            return a1
        g = (math.exp(-t / tau) - tail) / (1.0 - tail)
        return a1 + (a0 - a1) * g

    return amp


def to_int16(signal: List[float], peak: float) -> List[int]:
    """Scales so the largest magnitude becomes `peak` (a fraction of full scale)."""
    top = max(abs(v) for v in signal) or 1.0
    k = peak * 32767.0 / top
    return [int(round(v * k)) for v in signal]


def onset(t: float, ramp: float) -> float:
    return 1.0 if t >= ramp else 0.5 - 0.5 * math.cos(math.pi * t / ramp)


def looped_tone(
    period: int,
    cycles: int,
    attack: float,
    rate: float,
    loop_partials: List[Tuple[int, Callable[[float], float], float]],
    attack_partials: List[Tuple[float, Callable[[float], float], float]] = (),
    noise: Optional[Callable[[float], float]] = None,
    noise_colour: Tuple[float, float] = (0.2, 0.02),
    ramp: float = 0.002,
    seed: int = 1,
) -> Tuple[List[float], int, int]:
    """Additive tone: an attack of `attack` seconds, then a loop of `cycles`
    periods of `period` frames.

    loop_partials: (cycles per loop, amplitude(t), phase); constant from the
    loop start on. attack_partials: (frequency in Hz, amplitude(t), phase);
    must reach zero by the loop start. noise: amplitude(t) of low-passed noise,
    zero by the loop start. Returns (signal, loop start, loop length).
    """
    length = period * cycles
    start = int(round(attack * rate))
    n = start + length
    out = [0.0] * n
    for k, amp, ph in loop_partials:
        w = 2.0 * math.pi * k / length
        held = amp(attack + 1.0)  # the level the loop keeps, exactly
        for i in range(n):
            a = amp(i / rate) if i < start else held
            out[i] += a * math.sin(w * i + ph)
    for hz, amp, ph in attack_partials:
        w = 2.0 * math.pi * hz / rate
        for i in range(start):
            out[i] += amp(i / rate) * math.sin(w * i + ph)
    if noise is not None:
        rng = Lcg(seed)
        lp, hp = 0.0, 0.0
        a_lp, a_hp = noise_colour
        for i in range(start):
            x = rng.next()
            lp += a_lp * (x - lp)  # one-pole low-pass
            hp += a_hp * (lp - hp)  # and a one-pole high-pass on top
            out[i] += noise(i / rate) * (lp - hp)
    for i in range(n):
        out[i] *= onset(i / rate, ramp)
    return out, start, length


# ------------------------------------------------------------------ voices


def _beating(cycles: int, partials, rng: "Lcg", att: float):
    """Loop partials for a struck tone whose overtones fade slowly and never
    quite die: (harmonic, amplitude at the strike, amplitude held, time
    constant, level of a copy one cycle per loop away). The copy beats
    against its partial about once a second at the root, so the sustain
    keeps a slow shimmer instead of settling into a sine."""
    out = []
    side = 1
    for h, a0, a1, tau, twin in partials:
        k = int(round(cycles * h))
        out.append((k, settle(a0, a1, tau, att), rng.phase()))
        if twin:
            out.append((k + side, lambda t, a=twin: a, rng.phase()))
            side = -side
    return out


EPIANO_HIGH = 80  # A-flat 5: from here up the piano plays a sample without its bell
EPIANO_HIGH_TOP = 3  # and only three harmonics: G6's third is 4.7 kHz


def _epiano(top_harmonic: Optional[int] = None) -> Voice:
    root, period, cycles = 60, 32, 256
    rate = period * midi_hz(root)
    att = 1.3
    rng = Lcg(11)
    loop = _beating(cycles, [
        (1, 1.0, 1.0, 1.0, 0.05),
        (2, 0.45, 0.26, 0.35, 0.06),
        (3, 0.22, 0.1, 0.3, 0.035),
        (4, 0.11, 0.04, 0.25, 0.0),
        (5, 0.06, 0.016, 0.2, 0.0),
    ], rng, att)
    f0 = midi_hz(root)
    bell = [
        (f0 * 5.83, settle(0.12, 0.0, 0.05, att), rng.phase()),
        (f0 * 3.98, settle(0.05, 0.0, 0.09, att), rng.phase()),
    ]
    if top_harmonic is not None:
        # The bell's 5.83 times the pitch passes 5.5 kHz from B5 up, and the
        # fourth and fifth harmonics from F6 and D-flat 6: at the game's rate
        # they would fold back as false tones. The whole phrase in that
        # register plays this sample, so it keeps one colour.
        loop = [p for p in loop if p[0] <= cycles * top_harmonic + 1]
        bell = []
    sig, ls, ll = looped_tone(period, cycles, att, rate, loop, bell, ramp=0.0015)
    return Voice(
        "epiano" if top_harmonic is None else "epiano_high",
        to_int16(sig, 0.92),
        rate,
        root,
        ls,
        ll,
        envelope=[(0, 64), (0.08, 58), (0.6, 42), (1.6, 28), (3.2, 18), (6.0, 11)],
        release=0.45,
        upper=(EPIANO_HIGH, _epiano(EPIANO_HIGH_TOP)) if top_harmonic is None else None,
    )


def epiano() -> Voice:
    """A soft electric piano: a round fundamental, a little bell from the tine
    at the strike, and second and third harmonics that mellow over a second
    or so and keep beating gently against close copies of themselves; its
    highest notes without the bell and the harmonics that would pass half
    the game's rate."""
    return _epiano()


def musicbox() -> Voice:
    """A music-box tooth: a quick, dry pluck, then a clear tone that falls
    away sooner than the piano's. At the pluck the tooth's own inharmonic
    mode (about 4.07 times the pitch) rings bright with a shimmer at 2.76
    beside it; within a fifth of a second they fall to a faint glint that
    stays, beating slowly, as does a little of the second harmonic. The
    piano keeps a warm second harmonic and a slow decay; the box keeps
    this metallic ring and little else, so the two never sound alike. The
    ring that stays is held nearer the day's box (overtones about -13 dB
    at 0.2 s, not -16), so that at the game's rate it still reads as a box
    and not as a soft bell."""
    return _tooth("musicbox", 0.16, 0.15, [(0, 64), (0.12, 40), (0.7, 26), (2.0, 15), (4.0, 6), (7.0, 2)], held3=0.09)


DAYBOX_HIGH = 79  # G5: from here up the day's box rings at a near-harmonic ratio, under 5.5 kHz at its C6
DAYBOX_RING = 6.27  # the tooth's second mode against its pitch: at the tune's D5, 3.7 kHz
DAYBOX_RING_HIGH = 4.07  # and on its highest notes the title box's near double octave: C6's ring at 4.3 kHz
DAYBOX_RING_HELD = 0.08  # what stays of the ring once it has died away: -22 dB under the fundamental
DAYBOX_RING_STRIKE = 0.40  # the ring at the strike, against the fundamental's 1.0
DAYBOX_RING_TAU = 0.08  # seconds: the ring's fall from the strike
DAYBOX_SHIMMER = 0.35  # the strike's shimmer at 2.76 times the pitch (the title's: 0.16): a brighter strike
DAYBOX_HELD2 = 0.50  # the second harmonic held (the title's box: 0.16), a clear octave under the glint
DAYBOX_HELD3 = 0.20  # and the third (the title's: 0.09): the colour the held ring gave, lower down
DAYBOX_ENVELOPE = [(0, 64), (0.1, 42), (0.5, 28), (1.5, 18), (3.0, 8), (5.5, 2)]


def daybox() -> Voice:
    """The day's music box: the same tooth, rung higher and struck shorter.
    Its ring sits where a real tooth's second mode does, over six times the
    pitch (3 to 4.6 kHz through the tune's octave; on its top notes near
    the double octave, as the title's box rings, so that nothing passes half
    the game's rate and the tune's peaks carry no third of their own), bright
    at the strike and gone within a few tenths of a second, as a real
    tooth's upper mode is, leaving a faint glint; the second and third
    harmonics stay, held higher than the title's box. The body falls away
    within a second or two. Beside the flute, whose tone is dark and
    breathy, it is the day's bright voice by its strike, so that a hand-over
    changes the attack and the colour, without a glassy ring held over the
    chords. The title's box stays the drier one, ringing at four times its
    pitch."""
    def tooth(name: str, ring: float, upper=None) -> Voice:
        return _tooth(name, DAYBOX_HELD2, DAYBOX_RING_HELD, DAYBOX_ENVELOPE, held3=DAYBOX_HELD3, ring=ring,
                      ring_strike=DAYBOX_RING_STRIKE, ring_tau=DAYBOX_RING_TAU, ring_twin=0.02,
                      shimmer=DAYBOX_SHIMMER, upper=upper)
    return tooth("daybox", DAYBOX_RING, (DAYBOX_HIGH, tooth("daybox_high", DAYBOX_RING_HIGH)))


def _tooth(name: str, held2: float, held4: float, envelope, held3: float = 0.06, ring: float = 4.07,
           ring_strike: float = 0.55, ring_tau: float = 0.06, ring_twin: float = 0.03, shimmer: float = 0.16,
           upper: Optional[Tuple[int, Voice]] = None) -> Voice:
    """A music-box tooth (see musicbox()) with the second and third harmonics
    and the tooth's mode (`ring` times the pitch) held at held2, held3 and
    held4, under the given envelope; the ring falls from ring_strike at the
    strike to its hold with the time constant ring_tau and beats against a copy at
    ring_twin; `upper` its sample for the high notes."""
    root, period, cycles = 72, 32, 512
    rate = period * midi_hz(root)
    att = 1.0
    rng = Lcg(23)
    loop = _beating(cycles, [
        (1, 1.0, 1.0, 1.0, 0.04),
        (2, max(0.26, held2), held2, 0.12, 0.04),  # never swelling after the strike
        (3, max(0.16, held3), held3, 0.12, 0.0),
        (ring, ring_strike, held4, ring_tau, ring_twin),
        (5, 0.12, 0.03, 0.08, 0.0),
    ], rng, att)
    f0 = midi_hz(root)
    shimmer = [(f0 * 2.76, settle(shimmer, 0.0, 0.05, att), rng.phase())]
    sig, ls, ll = looped_tone(
        period, cycles, att, rate, loop, shimmer,
        noise=settle(0.05, 0.0, 0.004, att), noise_colour=(0.5, 0.1), ramp=0.001, seed=5,
    )
    return Voice(name, to_int16(sig, 0.92), rate, root, ls, ll, envelope=envelope, release=0.5, upper=upper)


PLUCK_PARTIALS = [  # (harmonic, at the pluck, time constant in seconds)
    (1, 1.0, 1.25), (2, 0.6, 0.8), (3, 0.45, 0.5), (4, 0.3, 0.32), (5, 0.18, 0.2), (6, 0.1, 0.14),
]
PLUCK_STIFF = 0.0003  # the string's stiffness: harmonic h sounds at h * sqrt(1 + B h^2) times the pitch


def pluck() -> Voice:
    """A plucked string, a small harp's or a zither's: the sum of what a
    string plucked near its end keeps, each harmonic dying the sooner the
    higher it lies (a string's losses grow with frequency), the upper ones
    a touch sharp (its stiffness), after a short dry click of the finger.
    No loop: the note rings down of itself over a few seconds. Its sixth
    harmonic, the last it keeps, stays under half the game's rate up to
    A5 (5.3 kHz), the highest the day asks of it. Beside the piano, which
    holds its warm second harmonic and a bell, it is bright at the pluck and
    round a moment later, so the tune it carries in the breath and the
    bridge's second round is not the accompaniment's own sound."""
    root = 72
    rate = 32 * midi_hz(root)
    f0 = midi_hz(root)
    length = int(3.6 * rate)
    rng = Lcg(61)
    parts = [(f0 * h * math.sqrt(1.0 + PLUCK_STIFF * h * h), a, tau, rng.phase()) for h, a, tau in PLUCK_PARTIALS]
    sig = [0.0] * length
    for hz, a, tau, ph in parts:
        w = 2.0 * math.pi * hz / rate
        for i in range(length):
            sig[i] += a * math.exp(-i / rate / tau) * math.sin(w * i + ph)
    lp = 0.0
    for i in range(int(0.012 * rate)):
        lp += 0.3 * (rng.next() - lp)
        sig[i] += 0.25 * lp * fade(i / rate, 0.002, 0.012)
    for i in range(length):
        sig[i] *= onset(i / rate, 0.0015) * fade(i / rate, 3.0, 3.6)
    sig[-1] = 0.0
    return Voice("pluck", to_int16(sig, 0.92), rate, root, envelope=[(0, 64), (3.6, 64)], release=0.9)


def pad() -> Voice:
    """A warm pad: six soft harmonics, each beside two quieter copies detuned
    by one and two cycles per loop (about 1 and 2 Hz at middle C). The
    fundamental's copies are faint and the upper harmonics' strong, so the
    sound shimmers while its level wobbles by only about 2 dB; phases are
    scattered so the beating of the harmonics never lines up."""
    root, period, cycles = 60, 32, 256
    rate = period * midi_hz(root)
    rng = Lcg(37)
    partials = []
    detuned = {1: (0.12, 0.06), 2: (0.3, 0.15)}
    for h, a in enumerate([1.0, 0.42, 0.22, 0.11, 0.06, 0.035], start=1):
        side = 1 if h % 2 else -1
        near, far = detuned.get(h, (0.45, 0.25))
        partials.append((cycles * h, lambda t, a=a: a, rng.phase()))
        partials.append((cycles * h + side, lambda t, a=a * near: a, rng.phase()))
        partials.append((cycles * h - 2 * side, lambda t, a=a * far: a, rng.phase()))
    sig, ls, ll = looped_tone(period, cycles, 0.01, rate, partials, ramp=0.008)
    return Voice(
        "pad",
        to_int16(sig, 0.9),
        rate,
        root,
        ls,
        ll,
        envelope=[(0, 0), (0.2, 40), (0.6, 64), (6.0, 58)],
        release=1.1,
    )


def bass() -> Voice:
    """A round bass: a soft thumb at the start that fades into a warm
    sustain. The second to fourth harmonics stay strong, so that the line
    is heard on small speakers that give nothing below 150 Hz."""
    root, period, cycles = 36, 128, 8
    rate = period * midi_hz(root)
    att = 0.22
    rng = Lcg(41)
    loop = [
        (cycles * 1, settle(1.0, 1.0, 1.0, att), rng.phase()),
        (cycles * 2, settle(0.8, 0.62, 0.09, att), rng.phase()),
        (cycles * 3, settle(0.5, 0.4, 0.06, att), rng.phase()),
        (cycles * 4, settle(0.28, 0.2, 0.04, att), rng.phase()),
        (cycles * 5, settle(0.14, 0.08, 0.03, att), rng.phase()),
    ]
    sig, ls, ll = looped_tone(
        period, cycles, att, rate, loop,
        noise=settle(0.12, 0.0, 0.01, att), noise_colour=(0.08, 0.01), ramp=0.003, seed=9,
    )
    return Voice(
        "bass",
        to_int16(sig, 0.92),
        rate,
        root,
        ls,
        ll,
        envelope=[(0, 64), (0.35, 52), (1.5, 38), (4.0, 28), (8.0, 22)],
        release=0.25,
    )


FLUTE_HIGH = 79  # G5: from here up the flute's 7th harmonic would reach 5.5 kHz
FLUTE_HIGH_TOP = 4  # the highest harmonic the flute keeps there (D6's 4th: 4.7 kHz)
# (harmonic, at the attack, held): a dark, hollow tone, the fundamental and
# some of the second and third (at the tune's D5, 1.2 and 1.8 kHz: enough
# that the tune speaks on small speakers) and hardly anything above, so that
# the flute is the day's soft voice beside the music box's bright ring and
# the plucked string between them.
FLUTE_HARMONICS = [(1, 0.7, 1.0), (2, 0.08, 0.25), (3, 0.24, 0.21), (4, 0.03, 0.035), (5, 0.08, 0.03), (7, 0.03, 0.02)]


FLUTE_AIR = 0.055  # the breath that goes on under a held note, against the fundamental's 0.7


def _air(length: int, colour: Tuple[float, float], seed: int) -> List[float]:
    """Band-passed noise that repeats every `length` frames without a step:
    the filters run round the loop twice and the second time is kept, so the
    last frame leads into the first as any frame into the next."""
    rng = Lcg(seed)
    white = [rng.next() for _ in range(length)]
    a_lp, a_hp = colour
    lp = hp = 0.0
    out = [0.0] * length
    for lap in range(2):
        for i, x in enumerate(white):
            lp += a_lp * (x - lp)
            hp += a_hp * (lp - hp)
            out[i] = lp - hp
    peak = max(abs(x) for x in out)
    return [x / peak for x in out]


def _flute_tone(slur: bool, top_harmonic: int):
    # 256 cycles: a loop of half a second at the root, long enough that the air
    # in it never repeats fast enough to be heard as a pitch.
    root, period, cycles = 72, 32, 256
    rate = period * midi_hz(root)
    att = 0.18
    rng = Lcg(53)
    loop = [(cycles * h, settle(a1 if slur else a0, a1, 0.05, att), rng.phase())
            for h, a0, a1 in FLUTE_HARMONICS]
    loop = [p for p, (h, _, _) in zip(loop, FLUTE_HARMONICS) if h <= top_harmonic]
    breath = None if slur else (lambda t: 0.28 * fade(t, 0.02, att))
    sig, ls, ll = looped_tone(period, cycles, att, rate, loop, noise=breath, noise_colour=(0.35, 0.06),
                              ramp=0.004 if slur else 0.01, seed=17)
    # A faint breath all through the note, brighter than the chiff at its
    # start (the air over the embouchure), coming in under the attack.
    # The high notes' sample, played up to an octave faster, keeps its air
    # lower, so that it stays under half the game's rate.
    air = _air(ll, (0.5 if top_harmonic > FLUTE_HIGH_TOP else 0.35, 0.3), 29)
    for i in range(len(sig)):
        sig[i] += FLUTE_AIR * (1.0 - fade(i / rate, 0.0, att)) * air[(i - ls) % ll]
    return sig, ls, ll, rate, root


def _flute(slurred: bool, top_harmonic: int = FLUTE_HARMONICS[-1][0]) -> Voice:
    sig, ls, ll, rate, root = _flute_tone(slurred, top_harmonic)
    envelope = [(0, 0), (0.07, 40), (0.25, 58), (0.6, 64), (3.0, 56), (8.0, 46)]
    if slurred:
        envelope = [(0, 50), (0.05, 58), (0.3, 64), (3.0, 56), (8.0, 46)]
    name = "flute_slurred" if slurred else "flute"
    full = top_harmonic == FLUTE_HARMONICS[-1][0]
    return Voice(
        name if full else name + "_high",
        to_int16(sig, 0.9),  # every form peaks alike
        rate,
        root,
        ls,
        ll,
        envelope=envelope,
        release=0.35,
        vibrato=(0, 40, 4, 46),
        upper=(FLUTE_HIGH, _flute(slurred, FLUTE_HIGH_TOP)) if full else None,
    )


def flute() -> Voice:
    """A soft wooden flute: odd harmonics over the fundamental with a little
    of the even, enough to give it an edge in the octave above, a breath at
    the start, and a gentle delayed vibrato from the instrument."""
    return _flute(False)


def flute_slurred() -> Voice:
    """The flute's note slurred from the one before: no breath and no swell,
    its tone full from the start, at the tongued note's level."""
    return _flute(True)


def brush() -> Voice:
    """A brush stroke on a snare: a short hiss that swells and dies."""
    rate, length = 16000, 0.24
    n = int(rate * length)
    rng = Lcg(71)
    lp1 = lp2 = hp = 0.0
    sig = []
    for i in range(n):
        t = i / rate
        x = rng.next()
        lp1 += 0.45 * (x - lp1)
        lp2 += 0.45 * (lp1 - lp2)
        hp += 0.08 * (lp2 - hp)
        env = min(1.0, t / 0.012) * math.exp(-max(0.0, t - 0.012) / 0.05) * fade(t, length - 0.06, length)
        sig.append((lp2 - hp) * env)
    sig[-1] = 0.0
    # The shape is in the sample; the envelope only holds it, as two points.
    return Voice("brush", to_int16(sig, 0.9), rate, 60, envelope=[(0.0, 64), (length, 64)], release=0.1)


def tick() -> Voice:
    """A small wooden tick, like a clock or a knuckle on a table."""
    rate, length = 16000, 0.07
    n = int(rate * length)
    rng = Lcg(83)
    lp = 0.0
    sig = []
    for i in range(n):
        t = i / rate
        x = rng.next()
        lp += 0.3 * (x - lp)
        body = math.sin(2 * math.pi * 1250 * t) * math.exp(-t / 0.012)
        body += 0.5 * math.sin(2 * math.pi * 2010 * t + 1.0) * math.exp(-t / 0.007)
        click = lp * math.exp(-t / 0.002)
        sig.append((body + 0.6 * click) * onset(t, 0.0008) * fade(t, length - 0.02, length))
    sig[-1] = 0.0
    return Voice("tick", to_int16(sig, 0.9), rate, 60, envelope=[(0.0, 64), (length, 64)], release=0.05)


VOICES: Dict[str, Callable[[], Voice]] = {
    "epiano": epiano,
    "musicbox": musicbox,
    "daybox": daybox,
    "pluck": pluck,
    "pad": pad,
    "bass": bass,
    "flute": flute,
    "flute_slurred": flute_slurred,
    "brush": brush,
    "tick": tick,
}

_cache: Dict[str, Voice] = {}


def voice(name: str) -> Voice:
    if name not in VOICES:
        raise KeyError(f"no voice called {name!r}; there are {', '.join(sorted(VOICES))}")
    if name not in _cache:
        _cache[name] = VOICES[name]()
    return _cache[name]


# ------------------------------------------------------------------ the blip

PEAK_BLIP = 0.495  # of full scale


def blip(rate: int = 22050) -> List[int]:
    """The title menu's blip: a soft chime on A5, the title's dominant, which
    sits in its D minor and A7 bars alike: a round fundamental with the music
    box's colour (its second harmonic, and the tooth's ring near four times
    the pitch, bright at the strike and gone within a few tens of
    milliseconds), a glide of a few cents downwards, a decay slow enough to
    ring like one of the music box's notes, about 140 ms, first and last
    samples exactly zero."""
    length = 0.14
    n = int(rate * length)
    sig = []
    ph = 0.0
    for i in range(n):
        t = i / rate
        f = 880.0 * (1.0 + 0.012 * math.exp(-t / 0.015))  # A5, settling from a touch sharp
        ph += 2 * math.pi * f / rate
        env = onset(t, 0.004) * math.exp(-t / 0.065) * fade(t, length - 0.04, length)
        colour = 0.3 * math.exp(-t / 0.025) * math.sin(2.0 * ph) + 0.3 * math.exp(-t / 0.035) * math.sin(4.07 * ph)
        sig.append(env * (math.sin(ph) + colour))
    # Played at volume 255 (every voice at full volume) it peaks at -6.1
    # dBFS, about 3 dB over the title's peaks; its momentary loudness stands
    # about 4 LU over the title's short-term loudness (levels.py measures
    # both), a click of the menu rather than a note of the tune.
    out = to_int16(sig, PEAK_BLIP)
    out[0] = 0
    out[-1] = 0
    return out
