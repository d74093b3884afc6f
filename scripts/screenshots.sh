#!/usr/bin/env bash
# Plays the guided run through the real game (under Xvfb, as the end-to-end
# test does) and copies its screenshots to docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
scripts/build.sh
build/tests/charles_e2e_tests --gtest_filter='GuidedRun.FromTheCaptionThroughADayAndBackToExit'

from=build/e2e-artifacts/guided-run
to=docs/screenshots
shots=(01-caption 02-title 04-arrival 05-welcome-0 06-talk-prompt 07-walking 08-eat-prompt
       09-eating 10-toilet-prompt 11-bed-prompt 12-bedtime 13-asleep 14-nurse 15-title-again 16-exit)
mkdir -p "$to"
rm -f "$to"/*.png
for shot in "${shots[@]}"; do
    cp "$from/$shot.png" "$to/$shot.png"
done
# The title full screen on a 1920x1080 display.
build/tests/charles_e2e_tests \
    --gtest_filter='Desktop/OnDesk.FullScreenShowsThePictureAtTheLargestWholeFactorCentredOnBlack/at_1920x1080'
cp build/e2e-artifacts/desktop-full-1920x1080/title.png "$to/title-1920x1080.png"
# The game paused with P in the middle of the welcome.
build/tests/charles_e2e_tests --gtest_filter='RealGame.PPausesAndPGoesOn'
cp build/e2e-artifacts/pause-key/paused.png "$to/17-paused.png"
echo "$((${#shots[@]} + 2)) screenshots in $to"
