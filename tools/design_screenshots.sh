#!/usr/bin/env bash
# Photographs the design workflow the way a user goes through it, for the tutorial and
# the README: File > New project... "From a layered design..." with examples/Design,
# the project it makes, and the status bar after Edit > Update from design once the
# design has changed (play recoloured, minimize dropped). The designer runs on a
# virtual X server with openbox; xdotool types and clicks, ImageMagick photographs
# each window with its frame and stores it as an 8-bit PNG.
#   tools/design_screenshots.sh [DESIGNER [OUT]]
# Needs xvfb, openbox, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
designer=$(realpath "${1:-build/debug/src/designer/auralis-skin-designer}")
out=$(realpath -m "${2:-build/screenshots/design}")
mkdir -p "$out"
# The folder shows in the dialog: a short name when it is free.
work=/tmp/ann
[ -e "$work" ] && work=$(mktemp -d /tmp/ann.XXXXXX)
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Designs" "$work/Skins"
cp examples/Design/Design.svg "$work/Designs/Design.svg"

export designer out work
xvfb-run -a -s "-screen 0 1280x960x24" bash -c '
set -u
export HOME=$work XDG_CONFIG_HOME=$work/.config ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 & wm=$!
sleep 1
(cd "$work" && exec "$designer") >/dev/null 2>&1 & app=$!
win() { xdotool search --sync --onlyvisible --name "$1" | tail -1; }
keep() { import -frame -window "$1" png:- | convert - -strip -dither None -colors 256 \
    -define png:compression-level=9 "PNG8:$out/$2.png"; }
sleep 5
main=$(win "Auralis Skin Design Tool")
xdotool windowsize "$main" 1180 430; xdotool windowmove "$main" 40 40; xdotool windowactivate --sync "$main"
sleep 1
xdotool key ctrl+n; sleep 2
dialog=$(win "New project")
xdotool type --delay 20 Blue
xdotool key Tab ctrl+a; xdotool type --delay 10 "$work/Skins"
xdotool key Tab Tab Down Down; sleep 0.3 # the source radio buttons: the third one
xdotool key Tab; xdotool type --delay 10 "$work/Designs/Design.svg"
sleep 1
keep "$dialog" design_new_project
xdotool key Return; sleep 4
xdotool key Return; sleep 3 # the warning: the notes beside the body are left out
xdotool mousemove 138 221 click 1; sleep 2 # mode Full in the skin tree
xdotool mousemove 738 94 click 1; sleep 1  # Show control images (preview)
xdotool key ctrl+s; sleep 2
keep "$main" design_project
/usr/bin/python3 - "$work/Designs/Design.svg" <<PY
import os, sys
p = sys.argv[1]
s = open(p).read().replace("fill=\"#2f9e5b\"", "fill=\"#d08a2a\"")
a = s.index("<rect\n       inkscape:label=\"minimize\"")
s = s[:a] + s[s.index("/>", a) + 2:]
open(p + ".tmp", "w").write(s)
os.replace(p + ".tmp", p)
PY
sleep 1
xdotool windowactivate --sync "$main"; xdotool key ctrl+shift+u; sleep 1.5
keep "$main" design_update
kill "$app" "$wm" 2>/dev/null || true
'
echo "Screenshots in $out"
