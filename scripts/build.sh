#!/usr/bin/env bash
# Configures (once) and builds into build/. Usage: scripts/build.sh [cmake -D options]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/CMakeCache.txt ] || cmake -S . -B build "$@" >/dev/null
cmake --build build -j"$(nproc)"
