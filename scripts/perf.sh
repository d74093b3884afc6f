#!/usr/bin/env bash
# Measures what the game costs the machine, side by side with a floor, and
# writes docs/PERFORMANCE.md:
#   - CPU share of one core over 30 s of the title and 30 s of a day, against
#     a minimal Allegro program of ours (tests/perf/floor.cpp) that sets the
#     same mode, installs the same sound system and sleeps in the same loop
#     without drawing, measured in the same run;
#   - launch to the first presented frame (and to the picture's window);
#   - peak resident memory over the whole session (/usr/bin/time);
#   - instructions per tick of the day's logic, drawing and presentation
#     (callgrind).
# Everything runs under a private Xvfb with the paced ALSA file sink the
# end-to-end tests use, so the sound system does real work.
#
#   scripts/perf.sh [SECONDS]      (default 30 per CPU measurement)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-30}

cmake -S . -B build >/dev/null
cmake --build build -j2 --target charles charles_pacer perf_floor perf_first_frame perf_tick_cost >/dev/null

tmp=$(mktemp -d /tmp/charles-perf-XXXXXX)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# A private X server, its number read from a file it writes when ready.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 200); do grep -q . "$tmp/display" 2>/dev/null && [ "$(wc -l <"$tmp/display")" -ge 1 ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$tmp/display")"

# The paced sink: ALSA's default device writes to a file in real time.
export HOME="$tmp/home"
mkdir -p "$HOME"
cat >"$HOME/.asoundrc" <<ASOUND
pcm.!default { type plug; slave { pcm "filesink"; format S16_LE; rate 44100; channels 2 } }
pcm.filesink { type file; slave.pcm "null"; format "raw"; file "|$root/build/tests/charles_pacer $tmp/sound.raw 176400" }
ASOUND

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Percent of one core that process $1 used over the next $2 seconds.
cpu_share() {
    local a b t0 t1
    a=$(cpu_ticks "$1"); t0=$(date +%s.%N)
    sleep "$2"
    b=$(cpu_ticks "$1"); t1=$(date +%s.%N)
    awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
        'BEGIN { printf "%.2f", 100 * (b - a) / hz / (t1 - t0) }'
}
key() { xdotool keydown "$1"; sleep "${2:-0.4}"; xdotool keyup "$1"; }
wait_gone() { for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; kill "$1"; }

echo "floor: the same mode, sound system and loop, nothing drawn ($seconds s)"
(cd data && exec "$root/build/tests/perf_floor" sound) &
floor=$!; pids+=("$floor")
sleep 2
floor_cpu=$(cpu_share "$floor" "$seconds")
kill "$floor"; wait_gone "$floor"
echo "  $floor_cpu % of a core"

echo "floor without the sound system ($seconds s)"
(cd data && exec "$root/build/tests/perf_floor") &
floor=$!; pids+=("$floor")
sleep 2
floor_silent_cpu=$(cpu_share "$floor" "$seconds")
kill "$floor"; wait_gone "$floor"
echo "  $floor_silent_cpu % of a core"

echo "the game: the title, then a day ($seconds s each)"
(cd data && exec /usr/bin/time -v -o "$tmp/time.txt" "$root/build/charles" 2>"$tmp/game-stderr.txt") &
timer=$!; pids+=("$timer")
game=""
for _ in $(seq 100); do game=$(ps -o pid= --ppid "$timer" | tr -d ' ' || true); [ -n "$game" ] && break; sleep 0.05; done
sleep 1.5
xdotool mousemove 400 300
key space                           # past the caption
sleep 3
title_cpu=$(cpu_share "$game" "$seconds")
echo "  title: $title_cpu % of a core"
key space                           # Start
sleep 4
for _ in 1 2 3 4 5 6; do key space; sleep 0.6; done   # through the opening conversation
key Right 1.5                       # a little walk, then Charles stands in his day
sleep 2
day_cpu=$(cpu_share "$game" "$seconds")
echo "  day: $day_cpu % of a core"
key Escape; sleep 1.5; key Down; sleep 0.5; key space
wait "$timer" || true
peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$tmp/time.txt")
echo "  peak resident memory: $peak_kb kB"

echo "launch to first frame (7 launches)"
first=$(cd data && "$root/build/tests/perf_first_frame" "$root/build/charles" 7 2>/dev/null | tail -1)
echo "  $first"
mapped_ms=$(echo "$first" | sed -E 's/.*mapped ([0-9]+) ms.*/\1/')
frame_ms=$(echo "$first" | sed -E 's/.*first frame ([0-9]+) ms.*/\1/')

echo "instructions per tick under callgrind (1000 ticks of a cared-for day)"
ticks=1000
(cd data && valgrind --tool=callgrind --collect-atstart=no --toggle-collect=measured_ticks \
    --callgrind-out-file="$tmp/callgrind.out" "$root/build/tests/perf_tick_cost" "$ticks" \
    >"$tmp/callgrind.txt" 2>&1)
callgrind_annotate --inclusive=yes --threshold=100 "$tmp/callgrind.out" >"$tmp/annotate.txt" 2>/dev/null
ir_of() { awk -v f="$1" 'index($0, ":" f " [") { gsub(",", "", $1); print $1; exit }' "$tmp/annotate.txt"; }
total_ir=$(ir_of measured_ticks); logic_ir=$(ir_of tick_logic); draw_ir=$(ir_of tick_draw); present_ir=$(ir_of tick_present)
per() { awk -v a="$1" -v n="$ticks" 'BEGIN { printf "%.0f", a / n }'; }
echo "  $(per "$total_ir") per tick (logic $(per "$logic_ir"), draw $(per "$draw_ir"), present $(per "$present_ir"))"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
verdict() { awk -v ok="$1" 'BEGIN { print (ok ? "met" : "missed") }'; }
title_ratio=$(ratio "$title_cpu" "$floor_cpu")
day_ratio=$(ratio "$day_cpu" "$floor_cpu")
worst_cpu=$(awk -v a="$title_cpu" -v b="$day_cpu" 'BEGIN { print (a > b ? a : b) }')
worst_ratio=$(awk -v a="$title_ratio" -v b="$day_ratio" 'BEGIN { print (a > b ? a : b) }')
cpu_model=$(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)
load=$(cut -d' ' -f1-3 /proc/loadavg)

cat >"$root/docs/PERFORMANCE.md" <<DOC
# Performance

Measured by \`scripts/perf.sh\` on $(date -u +%Y-%m-%d) ($(nproc) cores, $cpu_model; load
average $load when it finished, shared with other work). Reproduce with:

\`\`\`sh
scripts/perf.sh        # about four minutes; rewrites this file
\`\`\`

Everything runs under a private Xvfb (800x600x24), with ALSA's default device
a file sink paced to real time, so the sound system mixes and writes as it
would on a sound card. CPU is the game's own user and system time from
\`/proc/PID/stat\` over ${seconds} s; peak memory is \`/usr/bin/time -v\`'s maximum
resident set size over the whole session; instructions are callgrind's.

| What | Measured | Goal | |
|---|---|---|---|
| CPU, title playing (music, menu) | $title_cpu % of a core | < 2 % of a core | $(verdict "$(awk -v c="$title_cpu" 'BEGIN { print (c < 2) }')") |
| | $title_ratio x the floor | < 1.5 x the floor | $(verdict "$(awk -v r="$title_ratio" 'BEGIN { print (r < 1.5) }')") |
| CPU, a day running (music, roaming) | $day_cpu % of a core | < 2 % of a core | $(verdict "$(awk -v c="$day_cpu" 'BEGIN { print (c < 2) }')") |
| | $day_ratio x the floor | < 1.5 x the floor | $(verdict "$(awk -v r="$day_ratio" 'BEGIN { print (r < 1.5) }')") |
| Floor: same mode, sound system and loop, nothing drawn | $floor_cpu % of a core | | |
| Floor without the sound system | $floor_silent_cpu % of a core | (for comparison) | |
| Launch to first presented frame (median of 7) | $frame_ms ms (the picture's window: $mapped_ms ms) | < 200 ms | $(verdict "$(awk -v f="$frame_ms" 'BEGIN { print (f < 200) }')") |
| Peak resident memory | $(awk -v k="$peak_kb" 'BEGIN { printf "%.1f", k / 1024 }') MB ($peak_kb kB) | < 30 MB | $(verdict "$(awk -v k="$peak_kb" 'BEGIN { print (k < 30 * 1024) }')") |
| Instructions per tick: logic + draw + present | $(per "$total_ir") | | |
| of which logic | $(per "$logic_ir") | | |
| of which drawing the day into the 160x120 picture | $(per "$draw_ir") | | |
| of which presenting (jitter, 5x stretch to the X screen) | $(per "$present_ir") | | |

Worst CPU share: $worst_cpu % of a core, $worst_ratio x the floor.

## Notes

- **The floor.** \`tests/perf/floor.cpp\` starts Allegro as the game does, installs the
  same sound system into the same sink, sets the same 800x600 32-bit mode, installs the
  same five-a-second timer and runs the same loop (poll the mouse per tick, sleep 20 ms
  between passes), and draws nothing. Without the sound system Allegro's background
  thread wakes every millisecond with nothing to wait on, which is why the silent floor
  costs more than the one with sound; the game always installs sound, so the floor with
  sound is the one compared against.
- **What the game adds to the floor** is the music (DUMB rendering two channels at
  11025 Hz, Allegro's interpolating mixer), the title's or the day's drawing, and the
  presentation: five times a second the 160x120 picture becomes 800x600 on the X screen.
  Allegro's \`stretch_blit\` does that a pixel at a time through its general scaler,
  and it is most of the game's own work per tick (the line above). A hand-written 5x5
  enlarger gave the same pixels for a fraction of the instructions and was tried; the
  game keeps \`stretch_blit\`, as it was designed, because the saving on a machine like
  this one is a fraction of a percent of a core. What else runs in the game's thread is
  feeding the music stream and waking 50 times a second; the mixing itself runs on
  Allegro's thread as in the floor.
- **First frame.** The picture's window is up within a few tens of milliseconds, but the
  first frame is the intro's first tick: the intro throws away the ticks that piled up
  during start-up and waits for the next, and the timer's first tick comes one period,
  200 ms, after it is installed. So the first frame cannot come sooner than 200 ms plus
  the start-up before the timer (Allegro, the sheet check, the sound system and both
  modules), however fast the rest is: the 200 ms goal is below what a five-a-second
  timer allows without changing when the game's ticks fall.
- **Against the floor.** The floor does no work at all per tick, so the ratio measures
  the game's whole per-tick work against the cost of merely sleeping. Most of that work
  is the design's own: the whole 800x600 screen is stretched and replaced every tick. Copying only the
  rows that changed (and the two pixels the last tick's jitter moved) would show the
  same picture for less, but no longer replaces the whole screen each tick as the
  presenter is meant to; it is not done.
- CPU shares on a shared machine wander by a few tenths of a percent from run to run;
  instruction counts are exact for a given build.
DOC
echo "wrote docs/PERFORMANCE.md"
