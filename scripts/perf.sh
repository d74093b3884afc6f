#!/usr/bin/env bash
# Measures what the game costs the machine, side by side with a floor, and
# writes docs/PERFORMANCE.md:
#   - CPU share of one core over 30 s of the title and 30 s of a day, full
#     screen on an 800x600 and on a 1920x1080 display, each against a minimal
#     Allegro program of ours (tests/perf/floor.cpp) that sets the same mode,
#     installs the same sound system and sleeps in the same loop without
#     drawing, measured in the same run at the same size; and, over the same
#     seconds, the CPU of the X server (Xvfb) the game or the floor draws on,
#     for what the picture sent to the screen costs there;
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

# The paced sink: ALSA's default device writes to a file in real time.
export HOME="$tmp/home"
mkdir -p "$HOME"
cat >"$HOME/.asoundrc" <<ASOUND
pcm.!default { type plug; slave { pcm "filesink"; format S16_LE; rate 44100; channels 2 } }
pcm.filesink { type file; slave.pcm "null"; format "raw"; file "|$root/build/tests/charles_pacer $tmp/sound.raw 176400" }
ASOUND

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Percent of one core that process $1 and process $2 (the X server) each used
# over the same next $3 seconds: "A B".
cpu_shares() {
    local a1 a2 b1 b2 t0 t1
    a1=$(cpu_ticks "$1"); a2=$(cpu_ticks "$2"); t0=$(date +%s.%N)
    sleep "$3"
    b1=$(cpu_ticks "$1"); b2=$(cpu_ticks "$2"); t1=$(date +%s.%N)
    awk -v a1="$a1" -v b1="$b1" -v a2="$a2" -v b2="$b2" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
        'BEGIN { d = hz * (t1 - t0); printf "%.2f %.2f", 100 * (b1 - a1) / d, 100 * (b2 - a2) / d }'
}
# Sets NAME_cpu_SIZE and NAME_x_SIZE: process $3 and the X server over $seconds.
measure_cpu() {
    local shares
    shares=$(cpu_shares "$3" "$xvfb" "$seconds")
    eval "$1_cpu_$2=${shares% *} $1_x_$2=${shares#* }"
}
key() { xdotool keydown "$1"; sleep "${2:-0.4}"; xdotool keyup "$1"; }
wait_gone() { for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; kill "$1"; }

# A private X server of the given size, its number read from a file it
# writes when ready.
start_x() {
    rm -f "$tmp/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$tmp/display" 2>/dev/null &
    xvfb=$!
    pids+=("$xvfb")
    for _ in $(seq 200); do grep -q . "$tmp/display" 2>/dev/null && [ "$(wc -l <"$tmp/display")" -ge 1 ] && break; sleep 0.05; done
    export DISPLAY=":$(head -1 "$tmp/display")"
}
stop_x() { kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; }

ticks=1000
per() { awk -v a="$1" -v n="$ticks" 'BEGIN { printf "%.0f", a / n }'; }

# Everything measured at one screen size; the figures land in variables
# suffixed with the size's name.
measure_size() {
    local size=$1 name=$2
    echo "== full screen on a $size display"
    start_x "$size"

    echo "floor: the same mode, sound system and loop, nothing drawn ($seconds s)"
    (cd data && exec "$root/build/tests/perf_floor" sound) &
    floor=$!; pids+=("$floor")
    sleep 2
    measure_cpu floor "$name" "$floor"
    kill "$floor"; wait_gone "$floor"
    eval "echo \"  \$floor_cpu_$name % of a core, its X server \$floor_x_$name %\""

    if [ "$name" = small ]; then
        echo "floor without the sound system ($seconds s)"
        (cd data && exec "$root/build/tests/perf_floor") &
        floor=$!; pids+=("$floor")
        sleep 2
        floor_silent_cpu=$(cpu_shares "$floor" "$xvfb" "$seconds" | cut -d' ' -f1)
        kill "$floor"; wait_gone "$floor"
        echo "  $floor_silent_cpu % of a core"
    fi

    echo "the game: the title, then a day ($seconds s each)"
    (cd data && exec /usr/bin/time -v -o "$tmp/time.txt" "$root/build/charles" 2>"$tmp/game-stderr.txt") &
    timer=$!; pids+=("$timer")
    game=""
    for _ in $(seq 100); do game=$(ps -o pid= --ppid "$timer" | tr -d ' ' || true); [ -n "$game" ] && break; sleep 0.05; done
    sleep 1.5
    xdotool mousemove 400 300
    key space                           # past the caption
    sleep 3
    measure_cpu title "$name" "$game"
    eval "echo \"  title: \$title_cpu_$name % of a core, its X server \$title_x_$name %\""
    key space                           # Start
    sleep 4
    for _ in 1 2 3 4 5 6; do key space; sleep 0.6; done   # through the opening conversation
    key Right 1.5                       # a little walk, then Charles stands in his day
    sleep 2
    measure_cpu day "$name" "$game"
    eval "echo \"  day: \$day_cpu_$name % of a core, its X server \$day_x_$name %\""
    key Escape; sleep 1.5; key Down; sleep 0.5; key space
    wait "$timer" || true
    eval "peak_kb_$name=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$tmp/time.txt")"
    eval "echo \"  peak resident memory: \$peak_kb_$name kB\""

    if [ "$name" = small ]; then
        echo "launch to first frame (7 launches)"
        first=$(cd data && "$root/build/tests/perf_first_frame" "$root/build/charles" 7 2>/dev/null | tail -1)
        echo "  $first"
        mapped_ms=$(echo "$first" | sed -E 's/.*mapped ([0-9]+) ms.*/\1/')
        frame_ms=$(echo "$first" | sed -E 's/.*first frame ([0-9]+) ms.*/\1/')
    fi

    echo "instructions per tick under callgrind ($ticks ticks of a cared-for day)"
    (cd data && valgrind --tool=callgrind --collect-atstart=no --toggle-collect=measured_ticks \
        --callgrind-out-file="$tmp/callgrind.out" "$root/build/tests/perf_tick_cost" "$ticks" \
        >"$tmp/callgrind.txt" 2>&1)
    callgrind_annotate --inclusive=yes --threshold=100 "$tmp/callgrind.out" >"$tmp/annotate.txt" 2>/dev/null
    ir_of() { awk -v f="$1" 'index($0, ":" f " [") { gsub(",", "", $1); print $1; exit }' "$tmp/annotate.txt"; }
    eval "total_ir_$name=$(per "$(ir_of measured_ticks)")"
    eval "logic_ir_$name=$(per "$(ir_of tick_logic)")"
    eval "draw_ir_$name=$(per "$(ir_of tick_draw)")"
    eval "present_ir_$name=$(per "$(ir_of tick_present)")"
    eval "echo \"  \$total_ir_$name per tick (logic \$logic_ir_$name, draw \$draw_ir_$name, present \$present_ir_$name)\""
    stop_x
}

measure_size 800x600 small
measure_size 1920x1080 wide

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
sum() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a + b }'; }
verdict() { awk -v ok="$1" 'BEGIN { print (ok ? "met" : "missed") }'; }
max() { awk -v a="$1" -v b="$2" 'BEGIN { print (a > b ? a : b) }'; }
for name in small wide; do
    eval "title_ratio_$name=\$(ratio \"\$title_cpu_$name\" \"\$floor_cpu_$name\")"
    eval "day_ratio_$name=\$(ratio \"\$day_cpu_$name\" \"\$floor_cpu_$name\")"
    # The game with its X server against the floor with its X server.
    for what in floor title day; do
        eval "${what}_both_$name=\$(sum \"\$${what}_cpu_$name\" \"\$${what}_x_$name\")"
    done
    eval "title_both_ratio_$name=\$(ratio \"\$title_both_$name\" \"\$floor_both_$name\")"
    eval "day_both_ratio_$name=\$(ratio \"\$day_both_$name\" \"\$floor_both_$name\")"
done
worst_cpu=$(max "$(max "$title_cpu_small" "$day_cpu_small")" "$(max "$title_cpu_wide" "$day_cpu_wide")")
worst_ratio=$(max "$(max "$title_ratio_small" "$day_ratio_small")" "$(max "$title_ratio_wide" "$day_ratio_wide")")
worst_both_ratio=$(max "$(max "$title_both_ratio_small" "$day_both_ratio_small")" "$(max "$title_both_ratio_wide" "$day_both_ratio_wide")")
cpu_model=$(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)
load=$(cut -d' ' -f1-3 /proc/loadavg)

# The rows of one screen size.
rows() {
    local name=$1 label=$2 title day floor tr dr peak tx dx fx tb db fb tbr dbr
    eval "title=\$title_cpu_$name day=\$day_cpu_$name floor=\$floor_cpu_$name tr=\$title_ratio_$name dr=\$day_ratio_$name peak=\$peak_kb_$name"
    eval "tx=\$title_x_$name dx=\$day_x_$name fx=\$floor_x_$name tb=\$title_both_$name db=\$day_both_$name fb=\$floor_both_$name"
    eval "tbr=\$title_both_ratio_$name dbr=\$day_both_ratio_$name"
    cat <<ROWS
| **$label** | | | |
| CPU, title playing (music, menu) | $title % of a core | < 2 % of a core | $(verdict "$(awk -v c="$title" 'BEGIN { print (c < 2) }')") |
| | $tr x the floor | < 1.5 x the floor | $(verdict "$(awk -v r="$tr" 'BEGIN { print (r < 1.5) }')") |
| CPU, a day running (music, roaming) | $day % of a core | < 2 % of a core | $(verdict "$(awk -v c="$day" 'BEGIN { print (c < 2) }')") |
| | $dr x the floor | < 1.5 x the floor | $(verdict "$(awk -v r="$dr" 'BEGIN { print (r < 1.5) }')") |
| The game and its X server, title playing | $tb % of a core (X server $tx %) | | |
| | $tbr x the floor with its X server | < 1.5 x | $(verdict "$(awk -v r="$tbr" 'BEGIN { print (r < 1.5) }')") |
| The game and its X server, a day running | $db % of a core (X server $dx %) | | |
| | $dbr x the floor with its X server | < 1.5 x | $(verdict "$(awk -v r="$dbr" 'BEGIN { print (r < 1.5) }')") |
| Floor: same mode, sound system and loop, nothing drawn | $floor % of a core | | |
| Floor and its X server | $fb % of a core (X server $fx %) | | |
| Peak resident memory | $(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }') MB ($peak kB) | < 30 MB | $(verdict "$(awk -v k="$peak" 'BEGIN { print (k < 30 * 1024) }')") |
ROWS
}
ir_rows() {
    local name=$1 label=$2 total logic draw present
    eval "total=\$total_ir_$name logic=\$logic_ir_$name draw=\$draw_ir_$name present=\$present_ir_$name"
    cat <<ROWS
| $label | $total | $logic | $draw | $present |
ROWS
}

cat >"$root/docs/PERFORMANCE.md" <<DOC
# Performance

Measured by \`scripts/perf.sh\` on $(date -u +%Y-%m-%d) ($(nproc) cores, $cpu_model; load
average $load when it finished, shared with other work). Reproduce with:

\`\`\`sh
scripts/perf.sh        # about ten minutes; rewrites this file
\`\`\`

Everything runs under a private Xvfb, once at 800x600 and once at 1920x1080, with
ALSA's default device a file sink paced to real time, so the sound system mixes and
writes as it would on a sound card. The game runs full screen as a player starts it: at
800x600 the picture fills the screen five times enlarged; at 1920x1080 it is enlarged
nine times (1440x1080) in the middle of the screen. Each size is measured against the
floor at the same size in the same run. CPU is the process's own user and system time
from \`/proc/PID/stat\` over ${seconds} s, and the X server's (Xvfb's) over the same
seconds; peak memory is \`/usr/bin/time -v\`'s maximum
resident set size over the whole session; instructions are callgrind's.

| What | Measured | Goal | |
|---|---|---|---|
$(rows small "800x600, x5")
$(rows wide "1920x1080, x9")
| **Both** | | | |
| Floor at 800x600 without the sound system | $floor_silent_cpu % of a core | (for comparison) | |
| Launch to first presented frame at 800x600 (median of 7) | $frame_ms ms (the picture's window: $mapped_ms ms) | < 200 ms | $(verdict "$(awk -v f="$frame_ms" 'BEGIN { print (f < 200) }')") |

Worst CPU share: $worst_cpu % of a core; worst against the floor: $worst_ratio x; with
the X servers counted on both sides: $worst_both_ratio x.

Instructions per tick of a cared-for day (logic, drawing into the 160x120 picture, and
presenting: the jitter and the enlarged picture put on the X screen):

| Screen | Whole tick | Logic | Drawing | Presenting |
|---|---|---|---|---|
$(ir_rows small "800x600, x5")
$(ir_rows wide "1920x1080, x9")

## Notes

- **The floor.** \`tests/perf/floor.cpp\` starts Allegro as the game does, installs the
  same sound system into the same sink, sets the same full-screen 32-bit mode at the
  desktop's size, installs the same five-a-second timer and runs the same loop (poll the
  mouse per tick, sleep 20 ms between passes), and draws nothing. Without the sound
  system Allegro's background thread wakes every millisecond with nothing to wait on,
  which is why the silent floor costs more than the one with sound; the game always
  installs sound, so the floor with sound is the one compared against.
- **What the game adds to the floor** is the music (DUMB rendering two channels at
  11025 Hz, Allegro's interpolating mixer), the title's or the day's drawing, and the
  presentation: five times a second the 160x120 picture becomes 800x600 (or 1440x1080)
  on the X screen. The presenter enlarges the picture by its whole factor into a memory
  bitmap, each pixel a block: the pixels Allegro's \`stretch_blit\` would draw (a unit
  test compares the two for factors 1 to 12), without its general scaler, which goes a
  pixel at a time and hands the X screen its work line by line. Only the rows of the
  picture that changed since the last tick (a step, the noise over a lost need, the
  jitter), and the rows the screen's own jitter wrote on at the tick before, are
  enlarged again and sent to the screen, in bands of neighbouring rows; the whole
  picture goes when a scene begins or the display changes. Every row sent is work for
  the X server as well (Allegro copies it into its image of the window and puts that
  on the X screen), which is why the X server's CPU is counted: sending the whole
  1440x1080 picture five times a second is 31 MB a second for it to take in.
- **First frame.** The picture's window is up within a few tens of milliseconds, but the
  first frame is the intro's first tick: the intro throws away the ticks that piled up
  during start-up and waits for the next, and the timer's first tick comes one period,
  200 ms, after it is installed. So the first frame cannot come sooner than 200 ms plus
  the start-up before the timer (Allegro, the sheet check, the sound system and both
  modules), however fast the rest is: the 200 ms goal is below what a five-a-second
  timer allows without changing when the game's ticks fall.
- **Against the floor.** The floor does no work at all per tick, so the ratio measures
  the game's whole per-tick work against the cost of merely sleeping. What the screen
  shows is the same as if the whole picture were sent every tick: a unit test plays a
  day both ways and compares the screens at every tick.
- **Rows sent, not the whole picture.** Measured the same way (20 s, same machine and
  day, 2026-12-13) just before the presenter sent only the rows that changed, when the
  whole picture went to the screen every tick: at 1920x1080 the X server took 0.94 to
  0.99 % of a core behind the game (0.54 % behind the floor), and the game with its X
  server came to 1.40 to 1.43 x the floor with its X server; presenting took 305350
  instructions a tick at 800x600 and 801599 at 1920x1080. Sending only the rows that
  changed brought the X server back to the floor's own figure and presenting to about a
  third (800x600) and a quarter (1920x1080) of those instructions.
- CPU shares on a shared machine wander by a few tenths of a percent from run to run
  (the floor itself has measured anywhere from 1.0 to 1.3 % of a core here while other
  builds ran); instruction counts are exact for a given build.
DOC
echo "wrote docs/PERFORMANCE.md"
