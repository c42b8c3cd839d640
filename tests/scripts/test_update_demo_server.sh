#!/usr/bin/env bash
# scripts/update-demo-server --run with this build's program, as a user starts it: the
# program runs from the script's own folder, opens its update library there, and offers
# the server's newer firmware and program; when the script ends, the program and the
# server end with it and the script's temporary folder is gone.
set -uo pipefail
src=${FG_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
program=${FG_PROGRAM_DIR:?the folder of the built program}
work=$(mktemp -d "${TMPDIR:-/tmp}/update-demo-test.XXXXXX")
demo=
finish() {
  if [ -n "$demo" ]; then kill "$demo" 2>/dev/null; wait "$demo" 2>/dev/null; fi
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FAIL: $*"
  echo "--- the script's output:"
  cat "$work/out"
  exit 1
}

# A home, settings and runtime folder of the test's own; the script's temporary folder
# is made below TMPDIR, so what it leaves behind shows there.
mkdir -p "$work/home" "$work/run" "$work/tmp"
chmod 700 "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
export TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

FG_DEMO_PROGRAM_DIR="$program" FRAMEGATE_SIMULATE=H4 "$src/scripts/update-demo-server" --run "$port" \
  >"$work/out" 2>&1 &
demo=$!

# The first checks come at the program's start; a busy machine gets three minutes.
offered=0
for _ in $(seq 1 360); do
  if grep -q "check firmware update: check need." "$work/out" &&
    grep -q "check software update: check need." "$work/out"; then
    offered=1
    break
  fi
  kill -0 "$demo" 2>/dev/null || break
  sleep 0.5
done
[ "$offered" = 1 ] || fail "no update was offered"

folder=$(sed -n 's|^update-demo-server: serving \(.*\)/www at .*|\1|p' "$work/out")
[ -n "$folder" ] || fail "the script did not name its folder"
case "$folder" in "$work/tmp/"*) ;; *) fail "the folder $folder is not below TMPDIR" ;; esac
for file in framegate-utility libktupdate.so libfgpulseaudio.so FramegateUtility.ini; do
  [ -f "$folder/program/$file" ] || fail "$file is not beside the program"
done
log="$HOME/Documents/FramegateUtility.log"
[ -f "$log" ] || fail "the program wrote no log"
if grep -q "the update library cannot be opened" "$log"; then fail "the update library was not opened"; fi
app=$(sed -n 's|^update-demo-server: the program runs as process \([0-9]*\)$|\1|p' "$work/out")
[ -n "$app" ] || fail "the script did not name the program's process"

# Ending the script ends the program and the server and removes the folder.
kill "$demo"
wait "$demo" 2>/dev/null
demo=
for _ in $(seq 1 100); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then fail "the program outlived the script"; fi
[ ! -e "$folder" ] || fail "the folder $folder was left behind"
[ -z "$(ls -A "$work/tmp")" ] || fail "the script left $(ls -A "$work/tmp") in TMPDIR"
if python3 -c 'import socket, sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 2)' "$port" 2>/dev/null; then
  fail "the server still answers on port $port"
fi
echo "PASS: the update was offered, and the script left nothing behind"
