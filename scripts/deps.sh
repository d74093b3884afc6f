#!/usr/bin/env bash
# Installs the Debian packages the game needs, and with --test those the tests
# need too. Installs only what is missing, so a second run costs nothing.
set -euo pipefail

packages=(cmake make g++ pkg-config liballegro4-dev libdumb1-dev libaldmb1-dev libx11-dev libxinerama-dev libxrandr-dev python3)
if [ "${1:-}" = "--test" ]; then
    # clang and libclang-rt-dev: the distribution's default clang with its
    # sanitizer and libFuzzer runtimes, whatever its version. ffmpeg measures
    # loudness (EBU R128) for the music tests and the end-to-end tests;
    # reuse checks the licence of every file.
    packages+=(libgtest-dev zlib1g-dev xvfb xdotool x11-apps x11-utils imagemagick
               sox time appstream desktop-file-utils valgrind clang libclang-rt-dev lintian
               ffmpeg reuse openbox xserver-xephyr)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
else
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
