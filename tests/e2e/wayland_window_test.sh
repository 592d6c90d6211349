#!/usr/bin/env bash
# The main window on a Wayland desktop (weston, headless, software
# rendering): the compositor shows it cut to its shape, the corners and the
# strip beyond the shape picture see-through.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin wayland_window "$1"

step "start weston"
# Weston wants a runtime folder only its user can enter.
wl_runtime="$TEST_ENV_DIR/wayland"
mkdir -p "$wl_runtime" && chmod 700 "$wl_runtime"
socket="vesko-$$"
# --debug allows weston-screenshooter; the GL renderer would make it hang.
XDG_RUNTIME_DIR="$wl_runtime" launch weston weston --backend=headless-backend.so --use-pixman \
  --width=1024 --height=640 --socket="$socket" --idle-time=0 --debug
for _ in $(seq 1 100); do [ -S "$wl_runtime/$socket" ] && break; sleep 0.1; done
[ -S "$wl_runtime/$socket" ] || fail "weston did not start"
sleep 1  # the desktop shell draws its background

# Prints the path of a new screenshot of the whole desktop.
wl_shot() {
  local before
  before=$(ls "$E2E_ARTIFACTS"/wayland-screenshot-*.png 2>/dev/null)
  (cd "$E2E_ARTIFACTS" && XDG_RUNTIME_DIR="$wl_runtime" WAYLAND_DISPLAY="$socket" timeout 20 weston-screenshooter) \
    >/dev/null 2>&1 || return 1
  ls -t "$E2E_ARTIFACTS"/wayland-screenshot-*.png | head -1 | grep -vxF "$before"
}

step "the empty desktop"
desktop=$(wl_shot) || fail "no screenshot"
mv "$desktop" "$E2E_ARTIFACTS/desktop.png"

step "start the program on Wayland"
XDG_RUNTIME_DIR="$wl_runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland DISPLAY= \
  launch program "$E2E_BUILD/tests/program_probe" "$E2E_ARTIFACTS/midi.log"
program=$LAUNCHED_PID
sleep 3  # the splash goes after a second
kill -0 "$program" 2>/dev/null || fail "the program ended: $(cat "$E2E_ARTIFACTS/program.out")"
window=$(wl_shot) || fail "no screenshot"
mv "$window" "$E2E_ARTIFACTS/window.png"

step "the corners are cut"
# Where the window lies: the pixels below the shell's panel that differ from
# the empty desktop. Its outer corners must still show the desktop.
python3 - "$E2E_ARTIFACTS/desktop.png" "$E2E_ARTIFACTS/window.png" <<'PY' || fail "the window is not cut to its shape"
import subprocess, sys

def pixels(path):
    w, h = map(int, subprocess.check_output(["identify", "-format", "%w %h", path]).split())
    raw = subprocess.check_output(["convert", path, "-depth", "8", "rgb:-"])
    return w, h, raw

w, h, desk = pixels(sys.argv[1])
_, _, shot = pixels(sys.argv[2])
def differs(x, y):
    i = (y * w + x) * 3
    # The desktop's pattern comes back a shade off between two shots.
    return max(abs(desk[i + k] - shot[i + k]) for k in range(3)) > 12
xs, ys = [], []
for y in range(40, h):
    for x in range(0, w):
        if differs(x, y):
            xs.append(x)
            ys.append(y)
if not xs:
    sys.exit("the window does not show")
x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
print("window at %d,%d size %dx%d" % (x0, y0, x1 - x0 + 1, y1 - y0 + 1))
# The shape picture is 782 wide: the window's last 4 columns are cut too.
if x1 - x0 + 1 > 782:
    sys.exit("the strip beyond the shape shows: %d wide" % (x1 - x0 + 1))
# The outermost pixels at each corner of the window's box still show the
# desktop: the rounded corners are cut, not painted black.
for cx, cy, dx, dy in ((x0, y0, 1, 1), (x1, y0, -1, 1), (x0, y1, 1, -1), (x1, y1, -1, -1)):
    for i, j in ((0, 0), (1, 0), (0, 1), (1, 1), (2, 0), (0, 2)):
        if differs(cx + dx * i, cy + dy * j):
            sys.exit("corner %d,%d is drawn at %d,%d" % (cx, cy, cx + dx * i, cy + dy * j))
print("corners cut")
PY
echo "ok"
