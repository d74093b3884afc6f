"""Checks of the music tools: the XM writer against its reader, the voices,
and the score compiler. Run: python3 -m unittest -v test_music (from here)."""

import os
import struct
import unittest
from fractions import Fraction as F

import levels
import score
import synth
import xm

HERE = os.path.dirname(os.path.abspath(__file__))


def sample_module() -> xm.Module:
    """A module that sets every field the format has to something unusual."""
    cells = [
        [xm.Cell(49, 1, 0x50, 0x0E, 0xD2), xm.Cell(), xm.Cell(xm.KEY_OFF)],
        [xm.Cell(effect=0x0F, param=80), xm.Cell(0, 2, 0x20), xm.Cell(96, 2, 0x10, 0x0C, 0x7F)],
        [xm.Cell(1), xm.Cell(param=0x37), xm.Cell(volume=0xC4)],
    ]
    looped = xm.Sample("loop16", [0, 32767, -32768, 1, -1, 1000], 16, xm.LOOP_FORWARD, 2, 3,
                       volume=40, finetune=-77, panning=3, relative_note=-12)
    ping = xm.Sample("ping8", [0, 127, -128, 5, -5], 8, xm.LOOP_PINGPONG, 1, 4,
                     volume=64, finetune=127, panning=255, relative_note=24)
    shot = xm.Sample("shot", [0, 100, 0], 16)
    return xm.Module(
        name="round trip",
        tracker="tests",
        channels=3,
        order=[1, 0, 1],
        restart=2,
        speed=3,
        bpm=140,
        linear=False,
        patterns=[xm.Pattern(cells), xm.Pattern([[xm.Cell()] * 3])],
        instruments=[
            xm.Instrument(
                "two samples",
                [looped, ping],
                keymap=[0] * 48 + [1] * 48,
                volume_envelope=xm.Envelope([(0, 64), (5, 30), (300, 2)], sustain=1, loop=(0, 2), enabled=True),
                panning_envelope=xm.Envelope([(0, 10), (9, 50)], enabled=False, sustain=0),
                vibrato=(2, 40, 4, 36),
                fadeout=0x123,
            ),
            xm.Instrument("one", [shot]),
        ],
    )


class WriterAndReader(unittest.TestCase):
    def test_round_trip_keeps_every_field(self):
        m = sample_module()
        b = xm.write(m)
        self.assertEqual(xm.read(b), m)
        self.assertEqual(xm.write(xm.read(b)), b)

    def test_generated_modules_round_trip(self):
        for name in ("day", "title"):
            with self.subTest(name=name):
                with open(os.path.join(HERE, "scores", f"{name}.score")) as f:
                    m = score.compile_piece(score.parse(f.read())).module
                b = xm.write(m)
                self.assertEqual(xm.read(b), m)

    def test_layout_the_loaders_insist_on(self):
        b = xm.write(sample_module())
        self.assertEqual(b[:17], b"Extended Module: ")
        self.assertEqual(b[37], 0x1A)
        self.assertEqual(struct.unpack_from("<HI", b, 58), (0x0104, 276))
        # The smaller pattern is one row of three empty cells: 0x80 each.
        first = 336 + 9 + struct.unpack_from("<H", b, 336 + 7)[0]
        self.assertEqual(struct.unpack_from("<IBHH", b, first), (9, 0, 1, 3))
        self.assertEqual(b[first + 9 : first + 12], b"\x80\x80\x80")
        ins = first + 12
        self.assertEqual(struct.unpack_from("<I", b, ins)[0], 263)
        # Sample lengths and loops count bytes: six 16-bit frames are 12.
        self.assertEqual(struct.unpack_from("<III", b, ins + 263), (12, 4, 6))
        # Sample data is stored as differences: 0, 32767, -32768, ...
        data = ins + 263 + 2 * 40
        self.assertEqual(struct.unpack_from("<3H", b, data), (0, 32767, 1))

    def test_a_full_cell_is_written_unpacked(self):
        b = xm.write(sample_module())
        start = 336 + 9
        self.assertEqual(b[start : start + 5], bytes([49, 1, 0x50, 0x0E, 0xD2]))

    def test_writer_refuses_what_would_not_load(self):
        def with_(change):
            m = sample_module()
            change(m)
            return m

        cases = {
            "restart outside the order": lambda m: setattr(m, "restart", 3),
            "order names no pattern": lambda m: m.order.append(7),
            "note past key-off": lambda m: setattr(m.patterns[0].rows[0][1], "note", 98),
            "row of the wrong width": lambda m: m.patterns[1].rows[0].pop(),
            "loop past the data": lambda m: setattr(m.instruments[0].samples[0], "loop_length", 5),
            "sample value too big": lambda m: m.instruments[1].samples[0].data.append(40000),
            "name too long": lambda m: setattr(m, "name", "x" * 21),
            "envelope out of order": lambda m: m.instruments[0].volume_envelope.points.append((2, 0)),
            "keymap names no sample": lambda m: m.instruments[1].keymap.__setitem__(5, 1),
            "BPM too slow": lambda m: setattr(m, "bpm", 31),
        }
        for what, change in cases.items():
            with self.subTest(what):
                with self.assertRaises(xm.XMError):
                    xm.write(with_(change))

    def test_reader_refuses_what_is_not_a_module(self):
        good = xm.write(sample_module())
        cases = {
            "empty": b"",
            "lower-case magic": b"Extended module: " + good[17:],
            "old version": good[:58] + b"\x03\x01" + good[60:],
            "truncated": good[: len(good) // 2],
        }
        for what, data in cases.items():
            with self.subTest(what):
                with self.assertRaises(xm.XMError):
                    xm.read(data)


class Voices(unittest.TestCase):
    def test_every_voice_starts_silent_and_one_shots_end_silent(self):
        for name in synth.VOICES:
            with self.subTest(name):
                v = synth.voice(name)
                self.assertEqual(v.frames[0], 0)
                if not v.loop_length:
                    self.assertEqual(v.frames[-1], 0)
                self.assertLess(max(abs(s) for s in v.frames), 32767)

    def test_loops_splice_without_a_step(self):
        for name in synth.VOICES:
            v = synth.voice(name)
            if not v.loop_length:
                continue
            with self.subTest(name):
                f = v.frames
                start, end = v.loop_start, v.loop_start + v.loop_length
                splice = abs(f[start] - f[end - 1])
                # The step across the splice is like any step inside the loop.
                steps = sorted(abs(f[i + 1] - f[i]) for i in range(start, end - 1))
                self.assertLessEqual(splice, steps[-1])
                # And the loop holds whole cycles: a period later it repeats.
                self.assertEqual(v.loop_length % round(v.rate / synth.midi_hz(v.root)), 0)

    def test_every_voice_has_a_volume_envelope_of_two_points_or_more(self):
        # A one-point envelope is read differently by different players.
        for name in synth.VOICES:
            with self.subTest(name):
                self.assertGreaterEqual(len(synth.voice(name).envelope), 2)

    def test_struck_voices_keep_their_overtones_and_beat_gently(self):
        # Not a sine a fifth of a second after the strike, nor later; and the
        # second harmonic swells and sinks over the loop, but only gently.
        floor = {"epiano": -16.0, "musicbox": -21.0}
        for name, least in floor.items():
            v = synth.voice(name)
            for t in (0.2, 0.5, 1.0, 2.0):
                with self.subTest(name, t=t):
                    self.assertGreater(levels.overtones_db(v, t), least)
            with self.subTest(name, swing=True):
                self.assertGreater(levels.swing_db(v), 2.0)
                self.assertLess(levels.swing_db(v), 9.0)

    def test_the_flute_breathes_faintly_through_a_held_note_at_a_players_vibrato(self):
        # Between its harmonics the held loop keeps a little air: heard, never
        # a hiss over the tone. The slurred form keeps it too.
        for name in ("flute", "flute_slurred"):
            v = synth.voice(name)
            f = v.frames[v.loop_start:v.loop_start + v.loop_length]
            period = round(v.rate / synth.midi_hz(v.root))
            tone = [sum(f[i + j * period] for j in range(len(f) // period)) / (len(f) // period)
                    for i in range(period)]
            air = sum((x - tone[i % period]) ** 2 for i, x in enumerate(f))
            whole = sum(x * x for x in f)
            with self.subTest(name):
                self.assertGreater(levels.db((air / whole) ** 0.5), -45.0)
                self.assertLess(levels.db((air / whole) ** 0.5), -28.0)
        # XM auto-vibrato: `rate` steps of 256 a tick, at 2/5 of the BPM ticks
        # a second (the day's 70 and the title's 66 are their BPM): 4.5 to 6 Hz.
        rate = synth.voice("flute").vibrato[3]
        for bpm in (66, 70):
            with self.subTest(bpm=bpm):
                self.assertTrue(4.5 <= bpm * 0.4 * rate / 256 <= 6.0)

    def test_tuning_plays_the_root_at_its_pitch(self):
        for name in ("epiano", "bass", "pad", "musicbox", "flute"):
            with self.subTest(name):
                v = synth.voice(name)
                rel, fine = v.tuning()
                # XM: C-4 plays at 8363 Hz, shifted by relative note and finetune.
                rate = synth.C4_RATE * 2 ** ((v.root - 60 + rel + fine / 128) / 12)
                period = v.rate / synth.midi_hz(v.root)
                cents = 1200 * abs(synth.math.log2(rate / period / synth.midi_hz(v.root)))
                self.assertLess(cents, 0.5)

    def test_blip_is_short_soft_and_starts_and_ends_at_zero(self):
        b = synth.blip(22050)
        self.assertEqual((b[0], b[-1]), (0, 0))
        self.assertLessEqual(len(b), 22050 * 150 // 1000)
        self.assertLess(max(abs(s) for s in b), 16384)
        self.assertGreater(max(abs(s) for s in b), 2048)


class Clashes(unittest.TestCase):
    def test_semitones_from_the_pad_and_minor_ninths_over_anything_under_the_tune(self):
        prelude = PRELUDE + "instrument fl flute volume 40\n"
        cases = [
            ("pad: [E5 C5]:4", ["S bar 1 (a semitone: fl F5 over pad E5)"]),
            ("pad: [G4 C5]:4", []),
            ("keys: E4:4", ["S bar 1 (a minor ninth: fl F5 over keys E4)"]),
            ("keys: ped E4:0.25 r:3.75 *", ["S bar 1 (a minor ninth: fl F5 over keys E4)"]),  # held by the pedal
            ("keys: E4:0.25 r:3.75", []),  # too short to be heard against it
            ("keys: E3:4", []),  # two octaves and a semitone: far enough apart
            ("keys: E5:4", []),  # a semitone with the piano: its own figure's passing tones
        ]
        for under, found in cases:
            with self.subTest(under):
                piece = score.parse(prelude + f"section S bars 1\n  fl: F5:4\n  {under}\norder S\n")
                self.assertEqual(levels.clashes(piece), found)

    def test_far_answers_and_echoes_are_checked_too(self):
        prelude = PRELUDE + ("instrument fl flute volume 40 echo 3 echolevel -16\n"
                             "instrument box musicbox volume 40\n")
        cases = [
            # a far answer a semitone over the pad
            ("fl.far: F5:4 | r:4\n  pad: [E5 C5]:4 | r:4", ["S bar 1 (a semitone: fl.far F5 over pad E5)",
                                                             "S bar 1 (a semitone: fl.far echo F5 over pad E5)"]),
            # the echo of the bar's last note rings a minor ninth over the next chord
            ("fl: r:3 Db5:1 | r:4\n  keys: r:4 | C4:4", ["S bar 2 (a minor ninth: fl echo C#5 over keys C4)"]),
            ("fl: r:3 Db5:0.25 r:0.75 | r:4\n  keys: r:4 | C4:4", []),  # its echo is over a quarter beat in
            # a far answer a semitone from the tune it answers
            ("box: F5:4 | r:4\n  fl.far: E5:4 | r:4", ["S bar 1 (a semitone: box F5 over fl.far E5)",
                                                        "S bar 1 (a semitone: box F5 over fl.far echo E5)"]),
            ("box: F5:4 | r:4\n  fl.far: D5:4 | r:4", []),
            # the lead against its own echo is the echo check's business, not this one's
            ("fl: E5:1 F5:3 | r:4", []),
        ]
        for body, found in cases:
            with self.subTest(body):
                piece = score.parse(prelude + f"section S bars 2\n  {body}\norder S\n")
                self.assertEqual(levels.clashes(piece), found)

    def test_a_far_answer_on_the_pads_own_note(self):
        prelude = PRELUDE + "instrument hi epiano volume 40\n"
        cases = [
            ("hi.far: r:2 D5:2\n  pad: [A4 D5]:4", ["S bar 1 (hi.far on pad's D5)"]),
            ("hi.far: r:2 D6:2\n  pad: [A4 D5]:4", []),  # an octave above: it stands clear
            ("hi.far: r:2 E5:2\n  pad: [A4 D5]:4", []),  # a step away
            ("hi.far: r:3.75 D5:0.25\n  pad: [A4 D5]:4", []),  # a quarter beat together: too short to fuse
            ("hi: r:2 D5:2\n  pad: [A4 D5]:4", []),  # a near tune is the pad's own business
        ]
        for body, found in cases:
            with self.subTest(body):
                piece = score.parse(prelude + f"section S bars 1\n  {body}\norder S\n")
                self.assertEqual(levels.far_unisons(piece), found)

    def test_the_lead_is_the_sections_near_tune_voices(self):
        decl = "instrument fl flute volume 40\ninstrument box musicbox volume 40\n"
        cases = [
            ("a tune first", "fl: C5:4\n  keys: C4:4", ["fl"]),
            ("a tune handed on", "box: r:4 | C5:4\n  fl: C5:4 | r:4\n  keys: C4:8", ["box", "fl"]),
            ("a far-off answer is not the lead", "box: C5:4\n  fl.far: r:2 E5:2\n  keys: C4:4", ["box"]),
            ("no tune first, no lead", "keys: C4:4\n  fl.far: r:2 E5:2\n  box: r:2 G5:2", []),
        ]
        for what, body, lead in cases:
            with self.subTest(what):
                bars = 2 if "|" in body else 1
                piece = score.parse(PRELUDE + decl + f"section S bars {bars}\n  {body}\norder S\n")
                self.assertEqual(levels.lead_of(piece, "S"), lead)

    def test_a_lead_rubbing_on_its_own_echo(self):
        prelude = PRELUDE + "instrument fl flute volume 40 echo 3 echolevel -16 echostep 0\n"
        cases = [
            ("fl: E5:1 F5:3", ["S bar 1 (fl F5 over its echo's E5, -16 dB)"]),  # the echo holds E5 3/4 beat into F5
            ("fl: F5:1 E5:3", ["S bar 1 (fl E5 over its echo's F5, -16 dB)"]),
            ("fl: E5:1 G5:3", []),  # a whole tone: no rub
            ("fl: E5:0.25 r:0.75 F5:3", []),  # the echo is over before F5 comes
        ]
        for line, found in cases:
            with self.subTest(line):
                piece = score.parse(prelude + f"section S bars 1\n  {line}\norder S\n")
                self.assertEqual(levels.echo_rubs(piece), found)

    def test_an_echo_gives_way_when_its_lead_steps_on(self):
        # (line, echostep, the echoes' (start, end) in rows)
        cases = [
            ("fl: E5:1 F5:3", 1, [(3, 4), (7, 19)]),  # E5's echo let go as F5 starts
            ("fl: E5:0.5 F5:3.5", 1, [(5, 19)]),  # E5's echo would start under F5: left out
            ("fl: E5:1 F5:3", 0, [(3, 7), (7, 19)]),  # no step rule: both held
            ("fl: E5:2 F5:2", 1, [(3, 8), (11, 19)]),  # let go as F5 starts
            ("fl: D5:2 E5:2", 1, [(3, 11), (11, 19)]),  # a tone: held through
            ("fl: D5:2 E5:2", 2, [(3, 8), (11, 19)]),  # a tone is a step here
            ("fl: E5:2 C6:2", 2, [(3, 11), (11, 19)]),  # a leap: held through
        ]
        for line, step, spans in cases:
            with self.subTest(line=line, step=step):
                decl = f"instrument fl flute volume 40 echo 3 echolevel -16 echostep {step}\n"
                piece = score.parse(PRELUDE + decl + f"section S bars 1\n  {line}\norder S\n")
                notes, _, _ = score.notes_of(piece)
                got = [(int(e.start * 4), int(e.end * 4)) for e in score.echoes(piece, piece.instruments["fl"], notes)]
                self.assertEqual(sorted(got), spans)
                self.assertEqual(levels.echo_rubs(piece), [] if step else levels.echo_rubs(piece))

    def test_a_passage_played_without_its_echo(self):
        decl = "instrument fl flute volume 40 echo 3 echolevel -16 echostep 2\n"
        body = ("section S bars 1\n  fl: E5:1 echo=off G5:1 B5:1 echo=on D6:1\n"
                "section T bars 1\n  fl: F5:4\norder S T\n")
        piece = score.parse(PRELUDE + decl + body)
        notes, _, _ = score.notes_of(piece)
        got = sorted((int(e.start * 4), e.midi) for e in score.echoes(piece, piece.instruments["fl"], notes))
        # E5 and D6 keep their echoes, G5 and B5 have none; the next section starts with its echo back
        self.assertEqual(got, [(3, 76), (15, 86), (19, 77)])


PRELUDE = """
tempo 60
meter 4/4
grid 4
instrument keys epiano volume 64
instrument pad pad volume 32
instrument tick tick volume 64
chord C   C3 E3 G3
figure up 1:0.5 2 3 2+
"""


def notes(body: str, prelude: str = PRELUDE):
    piece = score.parse(prelude + body)
    return [(n.part, n.start, n.end, n.midi) for n in score.notes_of(piece)[0]], piece


class Scores(unittest.TestCase):
    def test_events_become_notes(self):
        cases = [
            ("lengths carry on until changed", "keys: C4:2 D4 | E4:1 F#4 Bb4 r",
             [(0, 2, 60), (2, 4, 62), (4, 5, 64), (5, 6, 66), (6, 7, 70)]),
            ("a chord and a hold across the bar", "keys: [C4 E4]:3 G4:1 | _:2 r:2",
             [(0, 3, 60), (0, 3, 64), (3, 6, 67)]),
            ("% repeats the bar before", "keys: C4:2 D4 | %",
             [(0, 2, 60), (2, 4, 62), (4, 6, 60), (6, 8, 62)]),
            ("a figure walks the chord, 2+ an octave up", "keys: C@up r:2 |",
             [(0, F(1, 2), 48), (F(1, 2), 1, 52), (1, F(3, 2), 55), (F(3, 2), 2, 64)]),
            ("a figure repeats to fill a length, the last note cut", "keys: C@up:2.75 r:1.25",
             [(0, F(1, 2), 48), (F(1, 2), 1, 52), (1, F(3, 2), 55), (F(3, 2), 2, 64),
              (2, F(5, 2), 48), (F(5, 2), F(11, 4), 52)]),
            ("chord tones past the top wrap up an octave", "keys: C@wrap r:3 |",
             [(0, 1, 60)]),
            ("the pedal holds notes until it goes up", "keys: ped C4:1 E4 * G4 r",
             [(0, 2, 60), (1, 2, 64), (2, 3, 67)]),
            ("striking a pitch again ends the earlier one", "keys: ped C4:1 E4 C4 r *",
             [(0, 2, 60), (1, 4, 64), (2, 4, 60)]),
        ]
        for what, line, want in cases:
            with self.subTest(what):
                body = "figure wrap 4:1\nsection S bars 2\n  " + line + "\norder S\n"
                got, _ = notes(body)
                self.assertEqual([(s, e, m) for _, s, e, m in got], [(F(s), F(e), m) for s, e, m in want])

    def test_a_section_made_from_another_keeps_the_parts_it_does_not_rewrite(self):
        got, _ = notes("section S bars 1\n  keys: C4:4\n  pad: E4:4\n"
                       "section T bars 1 from S\n  keys: D4:4\norder S T\n")
        self.assertEqual(sorted((part, s, m) for part, s, _, m in got),
                         [("keys", 0, 60), ("keys", 4, 62), ("pad", 0, 64), ("pad", 4, 64)])

    def test_hairpins_spread_the_dynamics_over_the_notes_between(self):
        piece = score.parse(PRELUDE + "section S bars 1\n  keys: p < C4:1 D4 E4 F4 f\norder S\n")
        levels = [n.level for n in score.notes_of(piece)[0]]
        p, f = score.DYNAMICS["p"], score.DYNAMICS["f"]
        self.assertEqual(levels, [p + (f - p) * k / 4 for k in range(4)])

    def test_mistakes_are_reported_with_their_place(self):
        cases = {
            "bar line in the middle of a bar": ("section S bars 2\n  keys: C4:3 | r:5\norder S", "bar line"),
            "a part longer than its section": ("section S bars 1\n  keys: C4:5\norder S", "past the end"),
            "an instrument nobody declared": ("section S bars 1\n  harp: C4:4\norder S", "no instrument"),
            "a pitch that is not one": ("section S bars 1\n  keys: H4:4\norder S", "not a pitch"),
            "a chord nobody defined": ("section S bars 1\n  keys: Cm@up\norder S", "unknown chord"),
            "a hairpin going nowhere": ("section S bars 1\n  keys: < C4:4\norder S", "hairpin"),
            "an order naming nothing": ("section S bars 1\n  keys: C4:4\norder S T", "unknown section"),
            "a tempo XM cannot say": ("tempo 10\nsection S bars 1\n  keys: C4:4\norder S", "tempo"),
            "an echo louder than its note": ("instrument e epiano echo 3 echolevel 2\n", "under its note"),
        }
        for what, (body, words) in cases.items():
            with self.subTest(what):
                with self.assertRaises(score.ScoreError) as ctx:
                    score.compile_piece(score.parse(PRELUDE + body))
                self.assertIn(words, str(ctx.exception))


def channel_events(m: xm.Module):
    """Per channel, (absolute row, cell) of every note-on and key-off."""
    out = {}
    row0 = 0
    for o in m.order:
        for r, row in enumerate(m.patterns[o].rows):
            for ch, c in enumerate(row):
                if c.note:
                    out.setdefault(ch, []).append((row0 + r, c))
        row0 += len(m.patterns[o].rows)
    return out, row0


class Compiling(unittest.TestCase):
    def compile(self, body: str) -> xm.Module:
        return score.compile_piece(score.parse(PRELUDE + body)).module

    def test_notes_never_cut_each_other_off(self):
        # Overlapping pad chords: each note keeps its channel until its
        # release has died away.
        m = self.compile("section S bars 3\n  pad: [C4 E4 G4]:2 [D4 F4 A4]:2 [C4 E4 G4]:4 | r:4\n"
                         "  keys: C5:1 C5 C5 C5 C5 C5 C5 C5 r:4\norder S\n")
        events, _ = channel_events(m)
        fade = {i + 1: score._release_ticks(ins.fadeout) for i, ins in enumerate(m.instruments)}
        for ch, evs in events.items():
            self.assertNotEqual(ch, 0)
            last_off = None
            playing = None
            for row, c in evs:
                if c.note == xm.KEY_OFF:
                    self.assertIsNotNone(playing)
                    last_off = (row, playing)
                    playing = None
                    continue
                self.assertIsNone(playing, f"channel {ch}: a note starts over a sounding one")
                if last_off is not None:
                    off_row, ins = last_off
                    self.assertGreaterEqual((row - off_row) * m.speed, fade[ins])
                playing = c.instrument
        # Eight held notes of the pad at most plus the ringing keys: more than
        # one channel each, fewer than one per note.
        self.assertLess(len(events), 3 * 3 + 8)

    def test_a_tempo_lane_eases_within_its_section_and_the_next_starts_in_tempo(self):
        # S eases its last two beats to 48; T writes no lane and is back at
        # the piece's 60. The changes are speed commands on channel 0, in
        # the rows where they fall, and the length counts them.
        piece = score.parse(PRELUDE + "section S bars 2\n  keys: C4:8\n  tempo: 60:4 | 60:2 48:2\n"
                            "section T bars 1\n  keys: C4:4\norder S T\n")
        compiled = score.compile_piece(piece)
        m = compiled.module
        rows_per_beat = piece.grid
        marks = []
        row0 = 0
        for o in m.order:
            for r, row in enumerate(m.patterns[o].rows):
                if row[0].effect == 0x0F:
                    marks.append(((row0 + r) // rows_per_beat, row[0].param))
            row0 += len(m.patterns[o].rows)
        at = {beat: param for beat, param in marks}
        self.assertEqual(at.get(6), score.xm_bpm(piece, 48))
        self.assertEqual(at.get(8), score.xm_bpm(piece, 60))
        self.assertTrue(all(p >= 32 for _, p in marks))  # under 32 an F effect sets the speed, not the tempo
        self.assertAlmostEqual(compiled.seconds, 6 + 2 * 60 / 48 + 4, places=3)

    def test_a_note_never_starts_in_the_row_where_a_short_one_died(self):
        # The clock's tick is over within the row it struck in; the chord
        # rolled beside it strikes its top note later in that same row. It
        # must take another channel, for a cell holds one event.
        m = self.compile("section S bars 1\n  tick: C4:1 r:3\n  keys: strum=2 [C3 E3 G3]:2 r:2\norder S\n")
        events, _ = channel_events(m)
        for ch, evs in events.items():
            with self.subTest(channel=ch):
                rows = [row for row, _ in evs]
                self.assertEqual(len(rows), len(set(rows)))
        self.assertEqual(sum(1 for evs in events.values() for _, c in evs if c.note != xm.KEY_OFF), 4)

    def test_sections_become_patterns_and_repeats_are_stored_once(self):
        m = self.compile("section S bars 1\n  keys: C4:2 r:2\nsection T bars 2\n  keys: D4:4 r:4\n"
                         "order S T S T S\nrestart T\n")
        self.assertEqual(m.order, [0, 1, 0, 1, 0])
        self.assertEqual([len(p.rows) for p in m.patterns], [16, 32])
        self.assertEqual(m.restart, 1)
        for p in m.patterns:
            self.assertEqual((p.rows[0][0].effect, p.rows[0][0].param), (0x0F, 60))

    def test_a_note_ringing_past_the_end_is_let_go_after_the_restart(self):
        m = self.compile("section I bars 1\n  keys: r:4\nsection L bars 1\n  keys: r:3 C4:1\n"
                         "order I L\nrestart L\n")
        events, total = channel_events(m)
        (ch, evs), = events.items()
        self.assertEqual([(r, c.note) for r, c in evs], [(16, xm.KEY_OFF), (28, 49)])
        ringing = score.compile_piece(score.parse(PRELUDE + "section I bars 1\n  keys: r:4\nsection L bars 1\n"
                                                  "  keys: r:3 C4:1\norder I L\nrestart L\n"))
        self.assertEqual(ringing.rung_over, 1)

    def test_the_games_pieces_ring_on_into_their_restart(self):
        # The last chord is still sounding when the module goes back to its
        # restart point, so the seam has no gap; it is let go there.
        for name in ("day", "title"):
            with self.subTest(name):
                with open(os.path.join(HERE, "scores", f"{name}.score"), encoding="utf-8") as f:
                    compiled = score.compile_piece(score.parse(f.read()))
                self.assertGreater(compiled.rung_over, 0)

    def test_loud_notes_echoes_and_marks(self):
        # (score line, instrument options) -> per note-on: (row, tick delay, instrument, volume)
        cases = [
            ("a note past one channel's volume sounds on two, in step",
             "keys: ff C4!!:2 r:2", "", [(0, 0, 1, 43), (0, 0, 1, 42)]),
            ("an accent is louder, a soft note softer, ' a tick late",
             "keys: mp C4!:1 D4~:1 E4':1 r:1", "",
             [(0, 0, 1, 41), (4, 0, 1, 23), (8, 1, 1, 31)]),
            ("an echo: three rows later, 12 dB down, on its own instrument",
             "keys: mf C4:1 r:3", " echo 3 echopan -50",
             [(0, 0, 1, 37), (3, 0, 4, 9)]),
            ("an echo set 18 dB down: a quarter of the 12 dB echo's volume, not 9",
             "keys: mf C4:1 r:3", " echo 3 echopan -50 echolevel -18",
             [(0, 0, 1, 37), (3, 0, 4, 5)]),
        ]  # (instruments: keys, pad, tick, then the echo)
        for what, line, options, want in cases:
            with self.subTest(what):
                prelude = PRELUDE.replace("instrument keys epiano volume 64", "instrument keys epiano volume 48" + options)
                m = score.compile_piece(score.parse(prelude + "section S bars 1\n  " + line + "\norder S\n")).module
                got = sorted((r, c.param & 0x0F if c.effect == 0x0E else 0, c.instrument, c.volume - 0x10)
                             for r, row in enumerate(m.patterns[0].rows) for c in row if c.note and c.note != xm.KEY_OFF)
                self.assertEqual(got, sorted(want))
        echo = score.compile_piece(score.parse(PRELUDE.replace("volume 64", "volume 64 pan 10 echo 3 echopan -50", 1)
                                               + "section S bars 1\n  keys: C4:2 r:2\norder S\n")).module
        self.assertEqual([i.name for i in echo.instruments], ["keys", "pad", "tick", "keys echo"])
        self.assertLess(echo.instruments[3].samples[0].panning, 128)
        self.assertGreater(echo.instruments[0].samples[0].panning, 128)

    def test_an_echo_is_let_go_as_long_after_its_note_as_it_started(self):
        # An echo is its note again, later: held as long, pedal and ties
        # included, not a short pluck let go on the next row.
        prelude = PRELUDE + "instrument fl flute volume 40 echo 3 echopan -50\n"
        cases = [
            ("a held note", "fl: mf C5:4", [(0, 16)]),
            ("a tie over the bar", "fl: C5:3 E5:1 | _:2 r:2", [(0, 12), (12, 24)]),
            ("slurred notes", "fl: C5:1 D5^:1 E5^:2 | r:4", [(0, 4), (4, 8), (8, 16)]),
            ("the pedal holds it", "fl: ped C5:1 E5:1 * r:2", [(0, 8), (4, 8)]),
        ]
        for what, line, lead in cases:
            with self.subTest(what):
                m = score.compile_piece(score.parse(prelude + "section S bars 2\n  " + line + "\norder S\n")).module
                names = {i + 1: ins.name for i, ins in enumerate(m.instruments)}
                spans = {"lead": [], "echo": []}
                for ch, evs in channel_events(m)[0].items():
                    on = None
                    for row, c in evs:
                        if c.note == xm.KEY_OFF:
                            spans[on[1]].append((on[0], row))
                        else:
                            on = (row, "echo" if names[c.instrument].endswith(" echo") else "lead")
                self.assertEqual(sorted(spans["lead"]), lead)
                self.assertEqual(sorted(spans["echo"]), [(a + 3, b + 3) for a, b in lead])

    def test_a_slurred_note_plays_on_the_voices_slurred_form(self):
        prelude = PRELUDE + "instrument fl flute volume 40\n"
        m = score.compile_piece(score.parse(prelude + "section S bars 1\n  fl: C5:1 D5^:1 r:2\norder S\n")).module
        names = [i.name for i in m.instruments]
        self.assertEqual(names[-1], "fl slurred")
        ons = [(r, m.instruments[c.instrument - 1].name) for r, row in enumerate(m.patterns[0].rows)
               for c in row if c.note and c.note != xm.KEY_OFF]
        self.assertEqual(ons, [(0, "fl"), (4, "fl slurred")])
        # The slurred form starts full, without the breath's swell.
        self.assertGreater(m.instruments[-1].volume_envelope.points[0][1], 0)
        self.assertEqual(m.instruments[names.index("fl")].volume_envelope.points[0][1], 0)
        with self.assertRaises(score.ScoreError):
            score.compile_piece(score.parse(PRELUDE + "section S bars 1\n  keys: C4:1 D4^:1 r:2\norder S\n"))

    def test_high_flute_notes_play_a_sample_whose_partials_stay_under_half_the_games_rate(self):
        # At 11025 Hz a partial above 5.5 kHz folds back as a false tone.
        m = score.compile_piece(score.parse(PRELUDE + "instrument fl flute volume 40\n"
                                            + "section S bars 1\n  fl: F#5:1 G5:1 D6^:1 r:1\norder S\n")).module
        for ins in (i for i in m.instruments if i.name.startswith("fl")):
            self.assertEqual(len(ins.samples), 2)
            for midi in (67, 72, 79, 80, 84, 86, 88):
                smp = ins.samples[ins.keymap[midi - score.XM_NOTE0]]
                period = 32  # the flute's loop: 16 cycles of 32 frames at its root, C5
                top = max(h for h in range(1, 9) if levels.harmonic(
                    lambda i: smp.data[smp.loop_start + i % smp.loop_length], 0, period, h)
                    > 0.01 * 32767)
                with self.subTest(ins=ins.name, midi=midi):
                    self.assertLess(synth.midi_hz(midi) * top, 5512.5)
                    if midi < synth.FLUTE_HIGH:
                        self.assertEqual(top, 7)  # low notes keep their whole colour

    def test_high_piano_notes_play_a_sample_without_bell_or_partials_past_half_the_games_rate(self):
        # The tine's bell rings at 5.83 times the pitch in the attack: from B5
        # up it would pass 5.5 kHz and fold back as a false tone.
        m = score.compile_piece(score.parse(PRELUDE + "instrument hi epiano volume 40\n"
                                            + "section S bars 2\n  keys: C4:4 r:4\n  hi: G5:1 Ab5:1 Gb6:1 G6:1 r:4\n"
                                            + "order S\n")).module
        by_name = {i.name: i for i in m.instruments}
        self.assertEqual(len(by_name["keys"].samples), 1)  # never that high: no second sample
        hi = by_name["hi"]
        self.assertEqual(len(hi.samples), 2)
        period = 32  # the piano's loop: 256 cycles of 32 frames at its root, C4
        for midi in (60, 79, 80, 83, 90, 91):
            smp = hi.samples[hi.keymap[midi - score.XM_NOTE0]]

            def frame(i, smp=smp):
                return smp.data[i] if i < smp.loop_start else smp.data[smp.loop_start + (i - smp.loop_start) % smp.loop_length]

            with self.subTest(midi=midi):
                self.assertEqual(smp is hi.samples[1], midi >= synth.EPIANO_HIGH)
                top = max(h for h in range(1, 9) if levels.harmonic(frame, smp.loop_start, period, h) > 0.01 * 32767)
                self.assertLess(synth.midi_hz(midi) * top, 5512.5)
                bell = levels.harmonic(frame, 0, period, 5.83)
                if midi >= synth.EPIANO_HIGH:
                    self.assertLess(bell, 0.005 * 32767)
                else:
                    self.assertGreater(bell, 0.02 * 32767)  # the low notes keep their bell
                    self.assertEqual(top, 5)  # and their fifth harmonic, held

    def test_the_days_box_strikes_bright_and_keeps_only_a_glint_under_half_the_games_rate(self):
        # Its ring over six times the pitch is bright at the strike and dies
        # to a glint, not a held inharmonic tone over the chords; from G5 up
        # a sample ringing near the double octave keeps C6 under 5.5 kHz.
        m = score.compile_piece(score.parse(PRELUDE + "instrument box daybox volume 40\n"
                                            + "section S bars 1\n  box: A4:1 F#5:1 G5:1 C6:1\norder S\n")).module
        box = next(i for i in m.instruments if i.name == "box")
        self.assertEqual(len(box.samples), 2)
        period, cycles = 32, 512  # the box's loop: 512 cycles of 32 frames at its root, C5
        for midi in (69, 74, 78, 79, 84):
            smp = box.samples[box.keymap[midi - score.XM_NOTE0]]
            high = midi >= synth.DAYBOX_HIGH

            def level(h, smp=smp):
                # over the whole loop, where the inharmonic ring has whole cycles
                k = round(cycles * h) / cycles
                return levels.harmonic(lambda i: smp.data[smp.loop_start + i % smp.loop_length], 0, period, k, cycles)

            ring, other = (synth.DAYBOX_RING_HIGH, synth.DAYBOX_RING) if high else (synth.DAYBOX_RING, synth.DAYBOX_RING_HIGH)
            def strike(h, smp=smp):
                # the first 16 periods, before the loop
                return levels.harmonic(lambda i: smp.data[i], 0, period, h)

            with self.subTest(midi=midi):
                self.assertEqual(smp is box.samples[1], high)
                self.assertGreater(strike(ring), 0.2 * strike(1))  # bright at the strike
                self.assertGreater(level(ring), 0.04 * level(1))  # a glint stays
                self.assertLess(level(ring), 0.12 * level(1))  # but no held ring
                self.assertLess(level(other), 0.01 * 32767)
                top = max([h for h in range(1, 9) if level(h) > 0.01 * 32767] + [ring])
                self.assertLess(synth.midi_hz(midi) * top, 5512.5)

    def test_strummed_chords_use_note_delays(self):
        m = self.compile("section S bars 2\n  keys: strum=2 [C4 E4 G4]:4 r:4\norder S\n")
        starts = sorted((c.note, c.effect, c.param) for c in m.patterns[0].rows[0] if c.note)
        self.assertEqual(starts, [(49, 0, 0), (53, 0x0E, 0xD2), (56, 0x0E, 0xD4)])


if __name__ == "__main__":
    unittest.main()
