#!/usr/bin/env bash
# The program as a screen reader sees it over AT-SPI: every control of the
# main window has its name and role, and 关于 pressed through its action
# opens the about window.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin screen_reader "$1"

step "start the accessibility bus"
eval "$(dbus-launch --sh-syntax)"
E2E_PIDS+=("$DBUS_SESSION_BUS_PID")
launch atspi /usr/libexec/at-spi-bus-launcher --launch-immediately
sleep 1

step "start"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 launch program "$E2E_BUILD/tests/program_probe" "$E2E_ARTIFACTS/midi.log"
program=$LAUNCHED_PID
main=$(wait_window "Vesko电子琴1.0") || fail "no main window"
sleep 1.5  # the splash goes after a second

step "names and roles; 关于 through its action"
# Debian's pyatspi is for the system's Python.
timeout 60 /usr/bin/python3 - "$program" "$E2E_ARTIFACTS" <<'PY' || fail "see above"
import sys, time
import pyatspi

pid, out = int(sys.argv[1]), sys.argv[2]

def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    sys.exit("the program is not on the accessibility bus")

def window(title):
    for _ in range(50):
        for w in program():
            if w is not None and w.name == title:
                return w
        time.sleep(0.1)
    sys.exit("no window %r" % title)

def shown(root):
    """(role, name, checked) of every showing object below root, in order."""
    found = []
    def walk(o):
        for c in o:
            if c is None or not c.getState().contains(pyatspi.STATE_SHOWING):
                continue
            found.append((c.getRoleName(), c.name, c.getState().contains(pyatspi.STATE_CHECKED), c))
            walk(c)
    walk(root)
    return found

def listing(name, rows):
    with open("%s/%s.txt" % (out, name), "w") as f:
        for role, text, checked, _ in rows:
            f.write("%s\t%s%s\n" % (role, text, "\t(checked)" if checked else ""))

main = window("Vesko电子琴1.0")
rows = shown(main)
listing("main", rows)
said = {(role, text) for role, text, _, _ in rows}
problems = []
expected = [("check box", "录音"), ("push button", "停止播放"), ("check box", "播放"), ("push button", "打开"),
            ("push button", "保存"), ("push button", "关于"), ("push button", "设置"), ("slider", "主音量"),
            ("slider", "合成器"), ("push button", "波形"), ("push button", "简谱"), ("push button", "最小化"),
            ("push button", "退出"), ("check box", "音色1：Honky-tonk Piano"), ("check box", "音色12：Orchestra Hit"),
            ("push button", "C4"), ("push button", "升C4"), ("push button", "C2"), ("push button", "C7")]
problems += ["missing %s %r" % e for e in expected if e not in said]
problems += ["%s without a name" % role for role, text, _, _ in rows
             if not text and role in ("push button", "check box", "slider", "image")]
keys = [text for role, text, _, _ in rows if role == "push button" and text[-1:].isdigit()]
if len(set(keys)) != 61:
    problems.append("%d keys named, not 61" % len(set(keys)))
# Read from low to high, as they lie.
if keys[:4] != ["C2", "升C2", "D2", "升D2"] or keys[-2:] != ["B6", "C7"]:
    problems.append("keys read in this order: %s" % " ".join(keys))
checked = [text for role, text, on, _ in rows if on]
if checked != ["音色1：Honky-tonk Piano"]:
    problems.append("checked: %r" % checked)
if problems:
    sys.exit("\n".join(problems))
print("main window: %d objects shown, all named" % len(rows))

about = [o for role, text, _, o in rows if role == "push button" and text == "关于"][0]
action = about.queryAction()
if action.getName(0).lower() != "press":
    sys.exit("关于's first action is %r" % action.getName(0))
action.doAction(0)
dialog = window("关于电子琴")
rows = shown(dialog)
listing("about", rows)
print("about window (%s): %s" % (dialog.getRoleName(), ", ".join("%s %r" % r[:2] for r in rows)))
for e in (("image", "Vesko电子琴"), ("link", "使用帮助")):
    if e not in {(r[0], r[1]) for r in rows}:
        sys.exit("the about window shows no %s %r" % e)
PY
about=$(wait_window "关于电子琴") || fail "the about window does not show"
shot "about"

step "the about window belongs to the main window"
# A window manager keeps a window over the one it is transient for.
xprop -id "$about" WM_TRANSIENT_FOR | grep -qi "window id # $(printf '0x%x' "$main")$" ||
  fail "not transient for the main window: $(xprop -id "$about" WM_TRANSIENT_FOR)"
echo "ok"
