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
for tool in timeout xdpyinfo xdotool; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done

root=$(mktemp -d "${TMPDIR:-/tmp}/vendrag-layout.XXXXXX")
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT

# A display of our own; each wait is for an event, its limit (in tenths of
# a second) generous enough for a slow, loaded machine.
patience=600
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_display.sh"

if [ -n "${2:-}" ]; then
  mkdir -p "$2"
  export LAYOUT_SHOTS=$(realpath "$2")
fi
cd "$root" && timeout 1200 "$probe"
