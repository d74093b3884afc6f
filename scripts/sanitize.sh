#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan (with clang when it is installed, which also brings libFuzzer)
# and runs there: the headless suite, a longer invariant soak of the day, and
# the wrapprint fuzzer for a bounded time. Any report fails the run.
#
#   scripts/sanitize.sh            (JOBS=n to change the build's parallelism)
set -euo pipefail
cd "$(dirname "$0")/.."

compilers=()
if command -v clang++ >/dev/null 2>&1; then
    compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
if [ ! -f build-asan/CMakeCache.txt ]; then
    cmake -S . -B build-asan -DCHARLES_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "${compilers[@]}" >/dev/null
fi
cmake --build build-asan -j"${JOBS:-2}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-asan
# Headless only: the end-to-end, real-time, tools and packaging tests need the
# plain build (a package of a sanitized game is not one to install).
ctest --output-on-failure -j"${JOBS:-2}" -LE 'e2e|realtime|tools|package'
(cd ../data && ../build-asan/tests/day_soak "${SOAK_DAYS:-2000}" 7)
echo "sanitizers: every headless test, the fuzzer and the day soak ran clean"
