#!/usr/bin/env bash
# The Debian package as a user gets it: built by scripts/make-deb.sh, clean
# under lintian, installed with apt-get, started from PATH and from its
# desktop entry (the window shows, a key is heard on the null sink), its
# desktop entry and AppStream metadata valid where they were installed, and
# nothing of it left after apt-get purge.
# Installs and purges the package vesko-keyboard on this machine.
set -uo pipefail
source "$(dirname "$0")/../e2e/e2e_lib.sh"
e2e_begin deb_package "$here"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# Wait for another apt-get or dpkg to finish rather than fail at once.
apt=($SUDO apt-get -o DPkg::Lock::Timeout=300)
pkg=vesko-keyboard
desktop=/usr/share/applications/vesko-keyboard.desktop
metainfo=/usr/share/metainfo/io.vesko.keyboard.metainfo.xml

installed() {
  local s
  s=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null) && [ "$s" != not-installed ]
}
# A failed run leaves nothing installed either.
finish() {
  local rc=$?
  installed && "${apt[@]}" purge -y -qq "$pkg" >/dev/null 2>&1
  (exit $rc)
  e2e_end
}
trap finish EXIT

# Starts the installed program with the given command line, waits for its
# window, holds Q (note 60) and measures what the null sink plays meanwhile.
start_and_play() {
  local name=$1
  shift
  launch "$name" "$@"
  local pid=$LAUNCHED_PID
  local win
  win=$(wait_window "Vesko电子琴1.0") || fail "no main window"
  sleep 1.3  # the splash goes after a second
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  shot "$name"
  local raw="$E2E_ARTIFACTS/$name.raw"
  parec -d testsink.monitor --raw --format=s16le --rate=48000 --channels=1 >"$raw" 2>/dev/null &
  local rec=$!
  sleep 0.4  # the null sink wakes up
  xdotool keydown q
  sleep 0.8
  xdotool keyup q
  sleep 0.2
  kill -INT "$rec" 2>/dev/null
  wait "$rec" 2>/dev/null
  local rms
  rms=$(sox -t raw -r 48000 -e signed -b 16 -c 1 "$raw" -n stat 2>&1 | awk '/^RMS +amplitude/ {print $3}')
  echo "RMS while Q was held: $rms"
  awk -v r="${rms:-0}" 'BEGIN {exit !(r > 0.0012)}' || fail "Q was silent (RMS ${rms:-none})"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

step "build the package"
deb=$(bash "$here/scripts/make-deb.sh" | tail -n 1)
[ -f "$deb" ] || fail "scripts/make-deb.sh left no package"
echo "$deb"

step "lintian: no error, no warning"
lintian --fail-on error,warning "$deb" 2>&1 | tee "$E2E_ARTIFACTS/lintian.txt"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian found errors or warnings"

step "install with apt-get"
installed && { "${apt[@]}" purge -y -qq "$pkg" >/dev/null || fail "could not remove an earlier install"; }
"${apt[@]}" install -y "$deb" >"$E2E_ARTIFACTS/install.txt" 2>&1 ||
  { tail -n 20 "$E2E_ARTIFACTS/install.txt"; fail "apt-get install failed"; }
dpkg -L "$pkg" >"$E2E_ARTIFACTS/files.txt" || fail "dpkg knows no files of $pkg"
expected=(/usr/bin/vesko-keyboard "$desktop" "$metainfo"
  /usr/share/icons/hicolor/scalable/apps/vesko-keyboard.svg
  /usr/share/man/man1/vesko-keyboard.1.gz /usr/share/man/zh_CN/man1/vesko-keyboard.1.gz
  /usr/share/doc/vesko-keyboard/copyright)
[ -f "$here/resources/help/index.html" ] && expected+=(/usr/share/vesko-keyboard/help/index.html)
for f in "${expected[@]}"; do
  grep -qxF "$f" "$E2E_ARTIFACTS/files.txt" && [ -f "$f" ] || fail "the package did not install $f"
done

step "the installed desktop entry and AppStream metadata are valid"
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli validate: $metainfo"

step "start from PATH"
# Earlier tests in the same sound server may have left its volume turned down.
pactl set-sink-mute testsink 0 && pactl set-sink-volume testsink 100% || fail "no null sink to listen to"
[ "$(command -v vesko-keyboard)" = /usr/bin/vesko-keyboard ] || fail "vesko-keyboard is not /usr/bin's on PATH"
start_and_play from-path vesko-keyboard

step "start from the desktop entry's Exec line"
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n 1)
[ -n "$exec_line" ] || fail "no Exec line in $desktop"
# Field codes (%f, %U, ...) stand for files to open; there are none here.
read -ra argv <<<"$(sed 's/ *%[fFuUdDnNickvm]//g' <<<"$exec_line")"
start_and_play from-desktop-entry "${argv[@]}"

step "purge leaves nothing behind"
"${apt[@]}" purge -y "$pkg" >"$E2E_ARTIFACTS/purge.txt" 2>&1 ||
  { tail -n 20 "$E2E_ARTIFACTS/purge.txt"; fail "apt-get purge failed"; }
installed && fail "$pkg is still known to dpkg after the purge"
left=()
while IFS= read -r p; do
  [ -e "$p" ] || [ -L "$p" ] || continue
  # Directories stay when other packages' files or the packages themselves share them.
  if [ -d "$p" ] && ! [ -L "$p" ] && { [ -n "$(ls -A "$p")" ] || dpkg -S "$p" >/dev/null 2>&1; }; then
    continue
  fi
  left+=("$p")
done <"$E2E_ARTIFACTS/files.txt"
[ ${#left[@]} -eq 0 ] || fail "left after the purge: ${left[*]}"
echo ok
