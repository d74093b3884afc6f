#!/usr/bin/env bash
# Redraws docs/screens: the title and the main moments of the day, drawn by the
# game's own code with the sheets in data/bmp, four times their size, as PNG,
# with an index docs/screens/README.md. Run it after changing the art or the
# view, look at the pictures, and commit them with the change.
#
#   bash scripts/renders.sh
#
# Needs zlib's headers (Debian: zlib1g-dev) for the PNG writer.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! dpkg-query -W -f='${Status}' zlib1g-dev 2>/dev/null | grep -q "install ok installed"; then
    echo "renders.sh: zlib1g-dev is needed (sudo apt-get install zlib1g-dev)" >&2
    exit 1
fi
[ -f build/CMakeCache.txt ] || cmake -S . -B build >/dev/null
cmake --build build -j2 --target charles_renders
mkdir -p docs/screens
build/tests/charles_renders docs/screens
