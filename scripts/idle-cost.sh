#!/usr/bin/env bash
# What an idle instance costs, as CPU time of the process over 20 s (or the seconds given):
# a processor with its editor closed, then open in a window, and the standalone program with
# its window open, nothing sounding and no audio device; and for comparison a plain JUCE
# window of the same size: what JUCE's own window costs (on Linux each window runs a timer
# at the display's refresh rate, 100 Hz on a virtual display). Each line also shares the
# time out among the threads. Runs on a virtual display; expects a build in build/
# (scripts/test.sh makes one).
#   scripts/idle-cost.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
build/tests/stress/glockwave_stress_tests --idle-cost closed "$seconds"
build/tests/stress/glockwave_stress_tests --idle-cost open "$seconds"
build/tests/stress/glockwave_stress_tests --idle-cost plain "$seconds"

work="$(mktemp -d)"
trap 'kill "$program" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/.config"

xvfb-run -a -s "-screen 0 1280x1024x24" build/Glockwave_artefacts/Release/Standalone/GlockwaveStandalone \
    >"$work/program.log" 2>&1 &
sleep 8
program="$(pgrep -n -f -x "build/Glockwave_artefacts/Release/Standalone/GlockwaveStandalone")"

ticks() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
before="$(ticks)"
sleep "$seconds"
after="$(ticks)"
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "idle cost over %d s: standalone program, window open %.3f %% of a core\n", s, 100 * t / hz / s }'
