"""Makes the game's music and sound from their sources:

    data/xm/a.xm       the day            from scores/day.score
    data/xm/b.xm       the title, the close  from scores/title.score
    data/wav/blip.wav  the title menu's blip, from synth.blip()

    python3 assets/music/generate.py [--out DIR] [--listing]

--out writes under another folder (the tests compare that with the committed
files byte for byte); --listing also prints every pattern as a tracker shows
it. The same sources always give the same bytes.
"""

import argparse
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import score  # noqa: E402
import synth  # noqa: E402
import xm  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
MODULES = [("scores/day.score", "xm/a.xm"), ("scores/title.score", "xm/b.xm")]
BLIP = "wav/blip.wav"
BLIP_RATE = 22050


def wav_bytes(frames, rate: int) -> bytes:
    """A mono 16-bit PCM WAV with the plain 16-byte format chunk."""
    data = struct.pack(f"<{len(frames)}h", *frames)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def build(out: str, show_listing: bool = False):
    for src, dst in MODULES:
        with open(os.path.join(HERE, src), encoding="utf-8") as f:
            compiled = score.compile_piece(score.parse(f.read()))
        data = xm.write(compiled.module)
        path = os.path.join(out, dst)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print(
            f"{dst}: {len(data)} bytes, {compiled.seconds:.1f} s before it repeats from "
            f"{compiled.loop_seconds:.1f} s, {compiled.notes} notes on {compiled.channels_used} channels, "
            f"{compiled.rung_over} still sounding at the end"
        )
        if show_listing:
            print(score.listing(compiled.module))
    frames = synth.blip(BLIP_RATE)
    path = os.path.join(out, BLIP)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(wav_bytes(frames, BLIP_RATE))
    print(f"{BLIP}: {len(frames)} frames, {1000 * len(frames) / BLIP_RATE:.0f} ms")


def main():
    ap = argparse.ArgumentParser(description="Makes the game's music and sound from their sources.")
    ap.add_argument("--out", default=os.path.join(ROOT, "data"), help="folder to write xm/ and wav/ under")
    ap.add_argument("--listing", action="store_true", help="print the patterns too")
    args = ap.parse_args()
    try:
        build(args.out, args.listing)
    except (score.ScoreError, xm.XMError) as e:
        print(f"generate.py: {e}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
