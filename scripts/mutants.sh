#!/usr/bin/env bash
# Puts one-line faults into a copy of the game's source, one at a time, and
# runs the headless tests against each: a fault that no test notices
# "survives". The faults are listed in scripts/mutants.txt (or the file given).
#
#   bash scripts/mutants.sh [FAULTS_FILE]
#
# Builds in a scratch folder of its own (the worktree is never touched), with
# -j2; about twenty seconds a fault. Prints one line per fault and a summary;
# exits 1 when any survived.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
faults="$(realpath "${1:-$here/scripts/mutants.txt}")"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/charles-mutants-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# The tree as it stands, without build folders.
tar -C "$here" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$scratch" -xf -
mkdir -p "$scratch/build"
cmake -S "$scratch" -B "$scratch/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The rules' own tests first: they build and run in seconds, and a fault
# they catch needs nothing more.
build_rules() { cmake --build "$scratch/build" -j2 --target charles_rule_tests >"$scratch/build.log" 2>&1; }
build_unit() { cmake --build "$scratch/build" -j2 --target charles_unit_tests >>"$scratch/build.log" 2>&1; }
build() { build_rules && build_unit; }
run_rule_tests() {
    (cd "$scratch/data" && timeout 600 "$scratch/build/tests/charles_rule_tests" \
        --gtest_brief=1 --gtest_fail_fast >"$scratch/test.log" 2>&1)
}
run_unit_tests() {
    (cd "$scratch/data" && timeout 600 "$scratch/build/tests/charles_unit_tests" \
        --gtest_brief=1 --gtest_fail_fast >"$scratch/test.log" 2>&1)
}
run_tests() { run_rule_tests && run_unit_tests; }
build || { cat "$scratch/build.log"; exit 2; }
run_tests || { echo "the tests fail without any fault:"; cat "$scratch/test.log"; exit 2; }

killed=0 survived=0 unusable=0
survivors=()
while IFS= read -r line; do
    case "$line" in ''|'#'*) continue ;; esac
    file="${line%%: *}"
    rest="${line#*: }"
    if ! python3 - "$scratch/$file" "$rest" <<'PY'
import sys
path, rule = sys.argv[1], sys.argv[2]
text, _, repl = rule.partition(" ==>")
repl = repl[1:] if repl.startswith(" ") else repl
text, repl = text.replace("\\n", "\n"), repl.replace("\\n", "\n")
src = open(path).read()
if src.count(text) != 1:
    sys.exit(1)
open(path + ".orig", "w").write(src)
open(path, "w").write(src.replace(text, repl))
PY
    then
        echo "NOT FOUND  $line"
        unusable=$((unusable + 1))
        continue
    fi
    if ! build_rules; then
        verdict="NO BUILD "
        unusable=$((unusable + 1))
    elif run_rule_tests; then
        if ! build_unit; then
            verdict="NO BUILD "
            unusable=$((unusable + 1))
        elif run_unit_tests; then
            verdict="SURVIVED "
            survived=$((survived + 1))
            survivors+=("$line")
        else
            failed="$(grep -m1 -o '\[  FAILED  \] [A-Za-z0-9_/.]*' "$scratch/test.log" | sed 's/.*\] //' || true)"
            verdict="killed   "
            killed=$((killed + 1))
        fi
    else
        failed="$(grep -m1 -o '\[  FAILED  \] [A-Za-z0-9_/.]*' "$scratch/test.log" | sed 's/.*\] //' || true)"
        verdict="killed   "
        killed=$((killed + 1))
    fi
    echo "$verdict  $line${failed:+   <- $failed}"
    failed=""
    mv "$scratch/$file.orig" "$scratch/$file"
    touch "$scratch/$file" # newer than the faulty object, so it is built again
done <"$faults"
build >/dev/null || true

echo
echo "$killed killed, $survived survived, $unusable not applied"
for s in "${survivors[@]}"; do echo "  survived: $s"; done
[ "$survived" -eq 0 ]
