#!/usr/bin/env bash
# Photographs the designer's windows into a folder (default: build/screenshots), on
# a virtual X server with a window manager so that windows have their frames.
# Needs xvfb, openbox and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
cmake -S . -B build/shots -G Ninja -DCMAKE_BUILD_TYPE=Release -DAURALIS_TESTS=OFF -DAURALIS_SCREENSHOTS=ON >/dev/null
cmake --build build/shots -j "${DEV_JOBS:-$(nproc)}" --target screenshot_tour
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1100x800x24" bash -c "openbox >/dev/null 2>&1 & sleep 1; build/shots/src/designer/screenshot_tour '$out'"
echo "Screenshots in $out"
