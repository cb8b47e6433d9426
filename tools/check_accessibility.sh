#!/bin/bash
# Walks the designer as a screen reader does (AT-SPI) and lists every menu item,
# button, field, tree item and editor control without a name. Needs xvfb,
# openbox, xdotool, dbus-x11, at-spi2-core and python3-pyatspi.
#   tools/check_accessibility.sh [DESIGNER]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DESIGNER=${1:-$ROOT/build/release/src/designer/auralis-skin-designer}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$ROOT/examples/Sample" "$WORK/Sample"
cat > "$WORK/session.sh" <<INNER
#!/bin/bash
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ASAN_OPTIONS=detect_leaks=0
/usr/libexec/at-spi-bus-launcher --launch-immediately &
sleep 1
openbox >/dev/null 2>&1 &
sleep 0.5
"$DESIGNER" "$WORK/Sample/Sample.ausp" &
app=\$!
/usr/bin/python3 "$ROOT/tools/check_accessibility.py"
status=\$?
kill \$app
exit \$status
INNER
chmod +x "$WORK/session.sh"
xvfb-run -a -s '-screen 0 1280x900x24' dbus-run-session -- "$WORK/session.sh"
