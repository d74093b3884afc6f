#!/usr/bin/env bash
# The end-to-end and real-time tests on a busy machine: two processes spin on
# both cores the whole time while the `e2e` label runs three times in a row
# (as scripts/test.sh runs it, -j$(nproc)), each followed by the `realtime`
# label, which runs alone because it measures real time. Prints each run's
# figures and exits non-zero if any run had a failure.
#
#   bash scripts/e2e-under-load.sh [RUNS]     (after scripts/build.sh)
set -uo pipefail
cd "$(dirname "$0")/.."
runs="${1:-3}"
[ -d build ] || { echo "build first: bash scripts/build.sh" >&2; exit 2; }
log="$(mktemp -d "${TMPDIR:-/tmp}/charles-under-load-XXXXXX")"

busy=()
for _ in 1 2; do
    ( while :; do :; done ) &
    busy+=("$!")
done
stop_busy() { kill "${busy[@]}" 2>/dev/null; wait "${busy[@]}" 2>/dev/null; }
trap stop_busy EXIT
echo "busy processes ${busy[*]}; logs in $log"

failed=0
for run in $(seq "$runs"); do
    for label in e2e realtime; do
        jobs=$([ "$label" = realtime ] && echo 1 || nproc)
        start=$(date +%s)
        (cd build && ctest -L "^${label}\$" -j"$jobs" --output-on-failure) >"$log/$label-$run.txt" 2>&1
        status=$?
        took=$(( $(date +%s) - start ))
        summary=$(grep -E 'tests passed|tests failed' "$log/$label-$run.txt" | tail -1)
        echo "run $run, $label: ${summary:-no summary} in ${took} s (exit $status)"
        grep -E '^\s+[0-9]+ - .*\((Failed|Timeout|Not Run)' "$log/$label-$run.txt" | sed 's/^/    /'
        [ "$status" -eq 0 ] || failed=1
    done
done
exit "$failed"
