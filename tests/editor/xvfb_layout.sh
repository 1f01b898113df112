#!/usr/bin/env bash
# The window's layout: starts an Xvfb of its own and runs the layout probe
# on it (every caption, option and widest value fits its field; fields
# placed apart stay apart; the file selector shows long names whole).
#   xvfb_layout.sh <vendrag_layout_probe> [<screenshot folder>]
# With a folder, screenshots of the about dialog and of the file selector
# are kept there.
set -uo pipefail

probe=$(realpath "$1")
command -v Xvfb >/dev/null || { echo "missing tool: Xvfb"; exit 1; }
command -v timeout >/dev/null || { echo "missing tool: timeout"; exit 1; }

root=$(mktemp -d "${TMPDIR:-/tmp}/vendrag-layout.XXXXXX")
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$root/display" 2>"$root/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$root/display" ] && break
  sleep 0.1
done
[ -s "$root/display" ] || { echo "Xvfb did not start"; cat "$root/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$root/display")"

if [ -n "${2:-}" ]; then
  mkdir -p "$2"
  export LAYOUT_SHOTS=$(realpath "$2")
fi
cd "$root" && timeout 240 "$probe"
