#!/usr/bin/env bash
# The editor in a real window: starts an Xvfb of its own, drives `vendrag`
# with xdotool through the scenarios J (smoke), A (open and save), B (edit
# and data switch), F (new document), K (number fields), L (known
# phases, powder data), T (typing into number fields), the file
# selector's (open from a sub-folder, Save As into it, accept by double-click
# and by Return, one size and split at every showing, what Selection keeps)
# and the messages' (each with its cause, a long one within the screen),
# the grid of twelve known atoms, Escape in every modal part, checks the files written and the windows shown,
# and keeps a screenshot of every page, of the about dialog, of the
# selector and of each message box.
#   xvfb_scenarios.sh <vendrag> <wm_close> <fakes folder> <screenshot folder> <kit/motif/Motif.h>
set -uo pipefail

vendrag=$(realpath "$1")
wm_close=$(realpath "$2")
fakes=$(realpath "$3")
mkdir -p "$4"
shots=$(realpath "$4")
motif_header=$5

for tool in Xvfb xdpyinfo xdotool xwininfo xprop xwd xwdtopnm pnmtopng pnmtoplainpnm pnmcut md5sum timeout; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done

# Pixels per dialog unit, from the one place the back end defines them.
sx=$(sed -n 's/.*scale_x = \([0-9.]*\);.*/\1/p' "$motif_header")
sy=$(sed -n 's/.*scale_y = \([0-9.]*\);.*/\1/p' "$motif_header")
[ -n "$sx" ] && [ -n "$sy" ] || { echo "no scale in $motif_header"; exit 1; }
units() { awk -v u="$1" -v s="$2" 'BEGIN { printf "%d", u * s + 0.5 }'; }

root=$(mktemp -d "${TMPDIR:-/tmp}/vendrag-xvfb.XXXXXX")
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT

# Every wait below is for an event (a window, a text, a file, an exit) and
# ends as soon as it comes; its limit, in tenths of a second, only ends a
# wait for an event that never comes, and is generous enough for a machine
# ten times slower than usual under load.
patience=600

# A display of our own.
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_display.sh"

failures=0
scenario=
fail() {
  echo "FAIL [$scenario]: $*"
  failures=$((failures + 1))
}

win() { xdotool search --name "^$1\$" 2>/dev/null | head -n1; }
# Wait for a window by name (visible ones only with a second argument).
wait_win() {
  local w
  for _ in $(seq $patience); do
    if [ -n "${2:-}" ]; then
      w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    else
      w=$(win "$1")
    fi
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
visible() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)" ]; }
# Wait until no visible window has the name; false if one still shows.
wait_gone() {
  for _ in $(seq $patience); do
    visible "$1" || return 0
    sleep 0.1
  done
  return 1
}
# Absolute position and size (xwininfo; xdotool's geometry is unreliable
# for child windows).
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                           /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
click() {
  local w x y ww hh
  w=$(wait_win "$1" visible) || { fail "no visible window $1"; return 1; }
  read -r x y ww hh < <(geometry "$w")
  xdotool mousemove --sync $((x + ww / 2)) $((y + hh / 2)) click 1
  sleep 0.3
}
# Click into a text field, empty it and type a new text.
replace_text() {
  click "$1" || return 1
  xdotool key End
  xdotool key --repeat 40 --delay 5 BackSpace
  xdotool type --delay 20 "$2"
  sleep 0.2
}
# The text a field or status-bar part shows (kept in a property of its window).
text_of() {
  local w
  w=$(win "$1")
  [ -n "$w" ] || return 0
  xprop -id "$w" VENDRAG_TEXT 2>/dev/null | sed -n 's/^VENDRAG_TEXT(STRING) = "\(.*\)"$/\1/p'
}
wait_text() {
  for _ in $(seq $patience); do
    [ "$(text_of "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$1 shows '$(text_of "$1")', expected '$2'"
  return 1
}
# Wait until a file's last line is the given text.
wait_last_line() {
  for _ in $(seq $patience); do
    [ -f "$1" ] && [ "$(tail -n1 "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "last line of $1 is '$(tail -n1 "$1" 2>/dev/null)', expected '$2'"
  return 1
}
shot() {
  xwd -id "${2:-$main}" 2>/dev/null | xwdtopnm 2>/dev/null | pnmtopng >"$shots/$1.png" 2>/dev/null
  [ -s "$shots/$1.png" ] || fail "no screenshot $1"
}

# Start the editor in a fresh folder, HOME a folder of its own and the fake
# vendra and lpr first on PATH.
start() {
  local dir=$1
  shift
  mkdir -p "$dir/home" "$dir/bin"
  cp "$fakes/vendra" "$fakes/lpr" "$dir/bin/"
  chmod +x "$dir/bin/vendra" "$dir/bin/lpr"
  local attempt
  main=
  for attempt in 1 2 3; do
    (cd "$dir" && HOME="$dir/home" PATH="$dir/bin:$PATH" exec timeout 1200 "$vendrag" "$@" >"$dir/out.log" 2>&1) &
    app_pid=$!
    # Until the main window shows or the editor ends.
    for _ in $(seq $patience); do
      main=$(xdotool search --onlyvisible --name "^Vendra Graphical Editor\$" 2>/dev/null | head -n1)
      [ -n "$main" ] && break
      kill -0 "$app_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$main" ] && break
    # A connection to the display refused at start-up is the X server's
    # doing, not the editor's: said, and the editor started again.
    if ! kill -0 "$app_pid" 2>/dev/null && kill -0 "$xvfb_pid" 2>/dev/null &&
      grep -q "cannot open the X display" "$dir/out.log" && [ "$attempt" -lt 3 ]; then
      wait "$app_pid" 2>/dev/null
      echo "note [$scenario]: the editor could not connect to $DISPLAY (attempt $attempt; xdpyinfo:" \
        "$(xdpyinfo 2>&1 >/dev/null | head -n1 || true)); started again"
      continue
    fi
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      fail "no main window (Xvfb has ended: $(tr '\n' ' ' <"$root/xvfb.log" | cut -c1-300))"
    elif kill -0 "$app_pid" 2>/dev/null; then
      fail "no main window (the editor is running; windows: $(xdotool search --name . 2>/dev/null | wc -l))"
    else
      fail "no main window (the editor has ended)"
    fi
    sed 's/^/    editor: /' "$dir/out.log" 2>/dev/null | head -20
    return 1
  done
  sleep 0.3
}
# Ask the main window to close as a window manager would; the exit status.
finish() {
  "$wm_close" "$main"
  for _ in $(seq $patience); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    fail "the editor did not end after the close request"
    kill "$app_pid" 2>/dev/null
  fi
  local st=0
  wait "$app_pid" || st=$?
  app_pid=
  return "$st"
}
stop() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  app_pid=
}

# A structure in P 1 21/c 1 with two control items.
sample() {
  printf '%s\n' "Test structure" "CELL" "    5.4300    7.2100    9.8800     90.00    103.50     90.00" \
    "LATTICE" "-1" "SYMMETRY" "x,y,z" "-x,1/2+y,1/2-z" "CONTENT" "  6     16" "  1     20" "$1"
}
# The lines outside the SYMMETRY block, and the block sorted.
outside_symmetry() { awk '/^SYMMETRY$/ { print; s = 1; next } /^CONTENT$/ { s = 0 } !s' "$1"; }
symmetry_block() { awk '/^SYMMETRY$/ { s = 1; next } /^CONTENT$/ { s = 0 } s' "$1" | sort; }

scenario_j() {
  scenario=J
  local d=$root/j
  mkdir -p "$d"
  # Only items the powder set loads, off their general defaults.
  sample "&CONTROL ELIM=1.15, NSET=50/" >"$d/a.cdr"
  start "$d" "$d/a.cdr" || return
  # Dialog 108 at the scale plus the menu bar, the tool bar and the status bar.
  local x y w h fx fy fw fh sxp syp sw shh
  read -r x y w h < <(geometry "$main")
  read -r fx fy fw fh < <(geometry "$(win vendrag:108:1009)")
  read -r sxp syp sw shh < <(geometry "$(win vendrag:status:6)")
  local top=$((fy - y - $(units 9 "$sy")))
  local want_w want_h
  want_w=$(units 532 "$sx")
  want_h=$((top + $(units 304 "$sy") + (y + h - syp)))
  [ $((w - want_w)) -ge -4 ] && [ $((w - want_w)) -le 4 ] || fail "window width $w, expected $want_w"
  [ $((h - want_h)) -ge -6 ] && [ $((h - want_h)) -le 6 ] || fail "window height $h, expected $want_h"
  [ "$top" -gt 20 ] || fail "no menu and tool bar above the dialog ($top pixels)"
  [ "$(text_of vendrag:status:4)" = "a" ] || fail "status part 4 shows '$(text_of vendrag:status:4)'"

  # Every page, with a screenshot, and the about dialog.
  local button page
  for button in 1046:102:1044 1047:103:1076 1048:109:1063 1049:105:1022 1050:104:1030; do
    IFS=: read -r button page field <<<"$button"
    click "vendrag:108:$button"
    wait_win "vendrag:$page:$field" visible >/dev/null || fail "page $page not shown by $button"
    shot "page-$page"
  done
  wait_gone vendrag:102:1044 || fail "page 102 still visible behind page 104"
  click vendrag:menu:40004
  click vendrag:menu:40013
  if wait_win vendrag:107:1 visible >/dev/null; then
    shot about "$(win 'About...')"
    click vendrag:107:1
    wait_gone vendrag:107:1 || fail "the about dialog stays after OK"
  else
    fail "no about dialog"
  fi

  # The powder switch replaces the file's items by values equal to their new twins.
  click vendrag:108:1047
  click vendrag:103:1076
  click vendrag:108:1051
  wait_last_line "$d/a.cdr" "&CONTROL IPOW=1/"
  finish || fail "exit status $?"
  [ -f "$d/home/.rmz/vendrag.set" ] || fail "no settings file under HOME"
}

scenario_a() {
  scenario=A
  local d=$root/a
  mkdir -p "$d"
  sample "&CONTROL ELIM=1.20, NSET=30/" >"$d/p21c.cdr"
  cp "$d/p21c.cdr" "$d/before.cdr"
  start "$d" "$d/p21c.cdr" || return
  local m0
  m0=$(stat -c %Y.%s "$d/p21c.cdr")
  click vendrag:108:1051
  # Written in full: changed, and its last line back.
  for _ in $(seq $patience); do
    ! cmp -s "$d/p21c.cdr" "$d/before.cdr" && [ "$(tail -n1 "$d/p21c.cdr")" = "$(tail -n1 "$d/before.cdr")" ] && break
    sleep 0.1
  done
  diff <(outside_symmetry "$d/before.cdr") <(outside_symmetry "$d/p21c.cdr") >/dev/null ||
    fail "lines outside SYMMETRY changed: $(diff <(outside_symmetry "$d/before.cdr") <(outside_symmetry "$d/p21c.cdr") | head -5)"
  # The group's operators, upper case, 40 wide.
  local want
  want=$(printf '%-40s\n%-40s\n' "X,Y,Z" "-X,Y+1/2,-Z+1/2" | sort)
  [ "$(symmetry_block "$d/p21c.cdr")" = "$want" ] || fail "SYMMETRY block: $(symmetry_block "$d/p21c.cdr" | tr '\n' '|')"
  finish || fail "exit status $?"
}

scenario_b() {
  scenario=B
  local d=$root/b
  mkdir -p "$d"
  sample "&CONTROL ELIM=1.20, NSET=30/" >"$d/p21c.cdr"
  start "$d" "$d/p21c.cdr" || return
  click vendrag:108:1047
  click vendrag:103:1076
  click vendrag:108:1049
  replace_text vendrag:105:1022 1.5
  click vendrag:105:1021
  # 16 carbon atoms in the cell: 16 * 1.5.
  wait_text vendrag:105:1038 24
  click vendrag:108:1046
  replace_text vendrag:102:1044 "New title"
  click vendrag:108:1051
  wait_last_line "$d/p21c.cdr" "&CONTROL IPOW=1, EXFAC=1.50/"
  [ "$(head -n1 "$d/p21c.cdr")" = "New title" ] || fail "title line '$(head -n1 "$d/p21c.cdr")'"
  finish || fail "exit status $?"
}

scenario_f() {
  scenario=F
  local d=$root/f
  mkdir -p "$d"
  start "$d" || return
  click vendrag:tool:40005
  replace_text vendrag:102:1044 Benzene
  replace_text vendrag:102:1002 "10 10 10 90 90 90"
  replace_text vendrag:102:1008 "C6 H6"
  replace_text vendrag:102:1006 "P 1"
  click vendrag:108:1051
  if wait_win vendrag:select:text visible >/dev/null; then
    replace_text vendrag:select:text "$d/new.cdr"
    click vendrag:select:ok
  else
    fail "no file selector"
  fi
  wait_last_line "$d/new.cdr" "&CONTROL"
  local want
  want=$(printf '%s\n' "Benzene" "CELL" "   10.0000   10.0000   10.0000     90.00     90.00     90.00" \
    "LATTICE" " 1" "SYMMETRY" "$(printf '%-40s' 'X,Y,Z')" "CONTENT" "  6      6" "  1      6" "&CONTROL")
  [ "$(cat "$d/new.cdr" 2>/dev/null)" = "$want" ] || fail "new.cdr: $(tr '\n' '|' <"$d/new.cdr" 2>/dev/null)"
  wait_text vendrag:status:4 new
  finish || fail "exit status $?"
}

# Number fields as the user types into them: letters are refused as typed,
# a number outside the range shows the nearest bound once the field is left
# and is saved so; a grid cell takes typing; the pages with powder data and with known phases, and a
# refused Open after the "Known Information" page, in screenshots.
scenario_k() {
  scenario=K
  local d=$root/k
  mkdir -p "$d"
  sample "&CONTROL KARLE=1, DSMSK=0.30/" >"$d/k.cdr"
  printf '%s\n' "MASK" "1" "    1    2    3         10.000      90.00" >>"$d/k.cdr"
  start "$d" "$d/k.cdr" || return
  click vendrag:108:1048
  replace_text vendrag:109:1063 "12x"
  wait_text vendrag:109:1063 12
  replace_text vendrag:109:1063 600
  click vendrag:109:1061
  wait_text vendrag:109:1063 500
  click vendrag:108:1049
  replace_text vendrag:105:1068 150
  click vendrag:105:1021
  wait_text vendrag:105:1068 99.9
  click vendrag:108:1050
  shot page-104-phases
  # A known phase edited in its grid cell.
  click vendrag:104:1030:1 || return
  xdotool key End
  xdotool key --repeat 60 --delay 5 BackSpace
  xdotool type --delay 20 "1 2 3 20.5 45"
  wait_text vendrag:104:1030:1 "1 2 3 20.5 45"
  click vendrag:108:1051
  for _ in $(seq $patience); do
    grep -q "NSET=500" "$d/k.cdr" && break
    sleep 0.1
  done
  grep -q "NSET=500" "$d/k.cdr" || fail "NSET not saved at 500: $(grep CONTROL "$d/k.cdr")"
  grep -q "RVMIN=99.9" "$d/k.cdr" || fail "RVMIN not saved at 99.9: $(grep CONTROL "$d/k.cdr")"
  # The phases are written as the FIXED block.
  [ "$(awk '/^(MASK|FIXED)$/ { getline; getline; print $4, $5 }' "$d/k.cdr")" = "20.500 45.00" ] ||
    fail "the edited phase is saved as: $(tail -n 3 "$d/k.cdr" | tr "\n" "|")"
  click vendrag:108:1047
  click vendrag:103:1076
  click vendrag:108:1048
  shot page-109-powder
  # A refused file, opened while "Known Information" shows.
  click vendrag:108:1050
  printf '%s\n' "t" "LATTICE" "1 2" >"$d/bad.cdr"
  click vendrag:tool:40006
  if wait_win vendrag:select:text visible >/dev/null; then
    shot selector-open "$(wait_win "Select Vendra Files" visible)"
    replace_text vendrag:select:text "$d/bad.cdr"
    click vendrag:select:ok
    if wait_win vendrag:box:ok visible >/dev/null; then
      shot box-error "$(wait_win "Error Message" visible)"
      click vendrag:box:ok
    else
      fail "no error box for the refused file"
    fi
  else
    fail "no file selector"
  fi
  wait_gone vendrag:box:ok || fail "the error box stays"
  sleep 0.5
  shot after-refused-open
  finish || fail "exit status $?"
}

# Known information: the phase block shows the file's lowest d-spacing and
# a save keeps it; the S-FFT page of powder data. A screenshot of each.
scenario_l() {
  scenario=L
  local d=$root/l
  mkdir -p "$d"
  sample "&CONTROL DSMSK=0.30, KARLE=1/" >"$d/l.cdr"
  printf '%s\n' "MODEL" "1" "  6  0.1000  0.2000  0.3000  1.0000" >>"$d/l.cdr"
  start "$d" "$d/l.cdr" || return
  click vendrag:108:1050
  click vendrag:104:1033
  wait_text vendrag:104:1072 0.30
  shot page-104-phases-dsmsk
  click vendrag:108:1051
  local line=
  for _ in $(seq $patience); do
    line=$(grep '^&CONTROL' "$d/l.cdr")
    [ "$line" != "&CONTROL DSMSK=0.30, KARLE=1/" ] && break
    sleep 0.1
  done
  [ "$line" = "&CONTROL KARLE=1, DSMSK=0.30/" ] || fail "control line '$line'"
  click vendrag:108:1047
  click vendrag:103:1076
  click vendrag:108:1048
  wait_win vendrag:109:1084 visible >/dev/null || fail "no peak search on the S-FFT page for powder data"
  shot page-109-powder-model
  finish || fail "exit status $?"
}

# Number fields as typed: a blank or a trailing minus is kept out of an
# integer field, a comma typed into a real field is its decimal point; the
# values are saved as shown. A seed too wide for its field with four
# decimals shows whole with one, and is saved as it was read.
scenario_t() {
  scenario=T
  local d=$root/t
  mkdir -p "$d"
  sample "&CONTROL NSET=30, BINIT=1234567/" >"$d/t.cdr"
  start "$d" "$d/t.cdr" || return
  click vendrag:108:1048
  wait_text vendrag:109:1064 1234567.0
  shot page-109-seed
  replace_text vendrag:109:1063 "4 5"
  wait_text vendrag:109:1063 45
  replace_text vendrag:109:1061 "2,5"
  wait_text vendrag:109:1061 2.5
  click vendrag:108:1049
  replace_text vendrag:105:1066 "7-"
  wait_text vendrag:105:1066 7
  click vendrag:105:1024
  click vendrag:108:1051
  local line=
  for _ in $(seq $patience); do
    line=$(grep '^&CONTROL' "$d/t.cdr")
    [ "$line" != "&CONTROL NSET=30, BINIT=1234567/" ] && [ "$(tail -n1 "$d/t.cdr")" = "$line" ] && break
    sleep 0.1
  done
  for item in "CCTLV=2.50" "NSET=45" "NITER=7" "BINIT=1234567"; do
    grep -q "[ ,]$item[,/]" <<<"$line" || fail "$item not saved: '$line'"
  done
  finish || fail "exit status $?"
}

# A click held 0.2 s, as a hand holds a button.
held_click() {
  local w x y ww hh
  w=$(wait_win "$1" visible) || { fail "no visible window $1"; return 1; }
  read -r x y ww hh < <(geometry "$w")
  xdotool mousemove --sync $((x + ww / 2)) $((y + hh / 2)) mousedown 1 sleep 0.2 mouseup 1
  sleep 0.3
}
# Click into a field holding a short text, empty it and type a new text.
retype() {
  click "$1" || return 1
  xdotool key End
  xdotool key --repeat 8 --delay 2 BackSpace
  xdotool type --delay 5 "$2"
}

# Tool-bar tips: a key press takes a tip that shows down, and a click on a
# button whose tip is waiting to show (the pointer brought to it and
# pressed at once) shows no tip over the selector it opens. A value left
# with Tab is taken as Return takes it: a count typed into "Number of
# Atoms" sets the grid's numbered rows at once (12: rows 1 to 12; 5: rows
# 1 to 5, 6 and 7 unnumbered). A value a field changes or refuses is said
# over the status bar. Screenshots of the selector and of each.
scenario_tab() {
  scenario=tab
  local d=$root/tab
  mkdir -p "$d"
  sample "&CONTROL KARLE=1/" >"$d/m.cdr"
  printf '%s\n' "MODEL" "3" "  6  0.1000  0.2000  0.3000  1.0000" "  6  0.2000  0.2000  0.3000  1.0000" \
    "  8  0.3000  0.2000  0.3000  1.0000" >>"$d/m.cdr"
  start "$d" "$d/m.cdr" || return
  local w x y ww hh
  w=$(wait_win vendrag:tool:40006 visible) || { fail "no Open button"; return; }
  read -r x y ww hh < <(geometry "$w")
  xdotool mousemove --sync 1 1
  sleep 0.2
  xdotool mousemove --sync $((x + ww / 2)) $((y + hh / 2))
  wait_win vendrag:tip visible >/dev/null || fail "no tip under the pointer resting on Open"
  xdotool key shift
  wait_gone vendrag:tip || fail "the tip stays after a key press"
  xdotool mousemove --sync 1 1
  sleep 0.2
  xdotool mousemove --sync $((x + ww / 2)) $((y + hh / 2)) click 1
  wait_win vendrag:select:text visible >/dev/null || { fail "no file selector"; return; }
  # Twice the tip's delay after the click.
  sleep 1
  visible vendrag:tip && fail "the tip shows over the file selector"
  shot no-tip-over-selector "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
  click vendrag:select:cancel
  wait_gone vendrag:select:text || fail "the file selector stays"

  click vendrag:108:1050
  retype vendrag:104:1015 12
  xdotool key Tab
  wait_text vendrag:104:1030:12:label " 12"
  wait_text vendrag:104:1030:4:label "  4"
  shot page-104-count-12
  # (The pointer is moved off first: a move to where it stands waits long.)
  xdotool mousemove --sync 1 1
  retype vendrag:104:1015 5
  xdotool key Tab
  wait_text vendrag:104:1030:5:label "  5"
  wait_text vendrag:104:1030:6:label ""
  wait_text vendrag:104:1030:7:label ""
  visible vendrag:104:1030:11 && fail "row 11 still shown for a count of 5"
  click vendrag:108:1048
  retype vendrag:109:1061 1.2.3
  xdotool key Tab
  wait_text vendrag:109:1061 0.00
  # (xprop shows a quote in a text as \")
  wait_text vendrag:status:notice '\"1.2.3\" is not a number: set back to 0.00'
  shot notice-form
  # Left by a click on a page button: the notice stands over the new page.
  retype vendrag:109:1063 600
  click vendrag:108:1049
  wait_text vendrag:109:1063 500
  wait_text vendrag:status:notice "600 is out of range (0 to 500): set to 500"
  shot notice-range
  # The next action takes the notice down.
  click vendrag:108:1050
  wait_gone vendrag:status:notice || fail "the notice stays after the next action"
  # A click held as a hand holds it (0.2 s): the field is left at the
  # press, the button acts at the release, and the notice stands after it.
  click vendrag:108:1048
  retype vendrag:109:1063 600
  held_click vendrag:108:1049
  wait_text vendrag:109:1063 500
  wait_text vendrag:status:notice "600 is out of range (0 to 500): set to 500"
  sleep 0.3
  [ "$(text_of vendrag:status:notice)" = "600 is out of range (0 to 500): set to 500" ] ||
    fail "the notice is gone after the held click's release"
  visible vendrag:status:notice || fail "the notice is not shown after the held click's release"
  shot notice-held-click
  # Typing into another field is the next action.
  click vendrag:108:1048
  retype vendrag:109:1061 1.5
  wait_gone vendrag:status:notice || fail "the notice stays while another field is typed into"
  finish || fail "exit status $?"
}

# ---- The file selector, by the user's gestures ----

# The rows, from the top of a window, of the first run of at least 8 rows
# that are dark over most of their width (a selected list item: a dark band
# with the light text of the item); the window's frame is left out.
selected_band() {
  xwd -id "$1" 2>/dev/null | xwdtopnm 2>/dev/null | pnmtoplainpnm 2>/dev/null | awk '
    NR == 1 { next } NR == 2 { w = $1; h = $2; next } NR == 3 { next }
    { for (i = 1; i <= NF; i++) v[n++] = $i }
    END {
      run = 0
      for (y = 2; y < h - 2; y++) {
        dark = 0
        for (x = 4; x < w - 4; x++) { o = 3 * (y * w + x); if (v[o] + v[o + 1] + v[o + 2] < 150) dark++ }
        if (2 * dark > w - 8) { if (!run) top = y; run++ }
        else { if (run >= 8) { print top, y - 1; exit } run = 0 }
      }
    }'
}
# A picture of a window, to tell when what it shows has changed.
picture() { xwd -id "$1" 2>/dev/null | xwdtopnm 2>/dev/null | md5sum | cut -d' ' -f1; }
wait_picture_changes() {
  for _ in $(seq $patience); do
    [ "$(picture "$1")" != "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
# Click (1) or double-click (2) the last item of one of the selector's
# lists (files or folders): a click into its first row and Ctrl+End select it
# (End alone moves along the line), and the click lands on its row.
click_last() {
  local w x y ww hh band top bottom
  w=$(wait_win "vendrag:select:$1" visible) || { fail "no list vendrag:select:$1"; return 1; }
  read -r x y ww hh < <(geometry "$w")
  # Into the first row (whatever the font, it holds the point 10 pixels down).
  xdotool mousemove --sync $((x + ww / 2)) $((y + 10)) click 1
  sleep 0.3
  xdotool key ctrl+End
  for _ in $(seq $patience); do
    band=$(selected_band "$w")
    [ -n "$band" ] && [ "$band" = "$(selected_band "$w")" ] && break
    sleep 0.1
  done
  [ -n "$band" ] || { shot "no-selection-in-$1" "$w"; fail "no item selected in vendrag:select:$1"; return 1; }
  read -r top bottom <<<"$band"
  xdotool mousemove --sync $((x + ww / 2)) $((y + (top + bottom) / 2)) click --repeat "$2" --delay 80 1
  sleep 0.3
}
# Into the last folder listed in Directories (the folders made here sort
# last), waiting until the list of files shows the new folder.
enter_last_folder() {
  local files before
  files=$(wait_win vendrag:select:files visible) || { fail "no list of files"; return 1; }
  before=$(picture "$files")
  click_last folders 2 || return 1
  wait_picture_changes "$files" "$before" || { fail "the list of files shows no other folder"; return 1; }
}
# Press a message box's button once the box shows; fail with the second
# argument when none does.
answer() {
  if wait_win "vendrag:box:$1" visible >/dev/null; then click "vendrag:box:$1"; else fail "$2"; fi
}
open_selector() {
  click "vendrag:$1" || return 1
  wait_win vendrag:select:text visible >/dev/null || { fail "no file selector"; return 1; }
}
# The file selector is gone, no message box stands, and the status bar
# shows the work folder and the file.
expect_document() {
  wait_gone vendrag:select:text || fail "the file selector stays"
  visible vendrag:box:ok && fail "a message box stands"
  wait_text vendrag:status:2 "$1"
  wait_text vendrag:status:4 "$2"
}

# Open a file from a folder the user moved into by double-clicking it in
# Directories: the file is read there and the work folder follows.
scenario_selector_open() {
  scenario=selector-open
  local d=$root/so
  mkdir -p "$d/sub"
  sample "&CONTROL ELIM=1.15/" >"$d/sub/hexa.cdr"
  start "$d" || return
  open_selector tool:40006 || return
  enter_last_folder || return
  click_last files 1 || return
  click vendrag:select:ok
  expect_document "$d/sub/" hexa
  finish || fail "exit status $?"
  [ "$(sed -n 's/^  LastDirectory = //p' "$d/home/.rmz/vendrag.set")" = "$d/sub" ] ||
    fail "settings file: $(tr '\n' '|' <"$d/home/.rmz/vendrag.set")"
}

# Save As into a folder the user moved into: the file lands there, and
# nowhere else.
scenario_selector_save_as() {
  scenario=selector-save-as
  local d=$root/ss
  mkdir -p "$d/sub"
  sample "&CONTROL ELIM=1.15/" >"$d/p.cdr"
  start "$d" "$d/p.cdr" || return
  click vendrag:menu:40001
  open_selector menu:40009 || return
  enter_last_folder || return
  replace_text vendrag:select:text saved_here
  click vendrag:select:ok
  wait_last_line "$d/sub/saved_here.cdr" "&CONTROL ELIM=1.15/"
  [ -e "$d/saved_here.cdr" ] && fail "saved_here.cdr written into the start folder too"
  expect_document "$d/sub/" saved_here
  finish || fail "exit status $?"
}

# A double-click on a file accepts it as OK does: Open reads it; Save As
# asks before replacing it, and replaces it on Yes.
scenario_selector_double_click() {
  scenario=selector-double-click
  local d=$root/sd
  mkdir -p "$d"
  sample "&CONTROL ELIM=1.15/" >"$d/pick.cdr"
  start "$d" || return
  open_selector tool:40006 || return
  click_last files 2 || return
  expect_document "$d/" pick
  sample "&CONTROL NSET=30/" >"$d/pick.cdr"
  click vendrag:menu:40001
  open_selector menu:40009 || return
  click_last files 2 || return
  answer yes "no question before replacing pick.cdr"
  wait_last_line "$d/pick.cdr" "&CONTROL ELIM=1.15/"
  expect_document "$d/" pick
  finish || fail "exit status $?"
}

# Return in the Selection field accepts as OK does: a missing file is
# refused with the message of OK, and the selector comes back.
scenario_selector_return() {
  scenario=selector-return
  local d=$root/sr
  mkdir -p "$d"
  sample "&CONTROL ELIM=1.15/" >"$d/pick.cdr"
  start "$d" || return
  open_selector tool:40006 || return
  replace_text vendrag:select:text missing.cdr
  xdotool key Return
  answer ok "no message for a missing file"
  wait_win vendrag:select:text visible >/dev/null || { fail "the file selector does not come back"; return; }
  replace_text vendrag:select:text pick.cdr
  xdotool key Return
  expect_document "$d/" pick
  finish || fail "exit status $?"
}

# The selector has one size and one split at every showing, whatever the
# folder it starts in holds: the first showing starts in a folder of five
# short names, the second in a folder of names longer than the list is
# wide (more than it shows). Within a showing the size and the lists stay
# as the user moves into that folder; after the double-click that enters
# it, OK is still drawn as the default button and Return in Selection
# accepts as OK does.
scenario_selector_size() {
  scenario=selector-size
  local d=$root/sz
  mkdir -p "$d/alpha" "$d/sub"
  for i in 1 2 3 4 5; do sample "&CONTROL/" >"$d/seed_out$i.cdr"; done
  local long=Mo_complex_WWMM_measured_at_100K_second_crystal_with_a_much_longer_name_than_usual
  for i in 01 02 03; do touch "$d/sub/${long}_number_$i.cdr"; done
  for i in $(seq 12); do touch "$d/sub/f$i.cdr"; done
  sample "&CONTROL/" >"$d/sub/zz_${long}.cdr"
  start "$d" || return
  open_selector tool:40006 || return
  local box first before after row_before
  box=$(wait_win "Select Vendra Files" visible)
  selector_layout() { echo "$(geometry "$box" | cut -d' ' -f3-) $(geometry "$(win vendrag:select:files)") $(geometry "$(win vendrag:select:folders)")"; }
  first=$(selector_layout)
  before=$first
  # The row of buttons, where the default button is drawn with a frame.
  button_row() {
    local h
    h=$(geometry "$box" | cut -d' ' -f4)
    xwd -id "$box" 2>/dev/null | xwdtopnm 2>/dev/null | pnmcut -top $((h - 60)) 2>/dev/null | md5sum | cut -d' ' -f1
  }
  row_before=$(button_row)
  shot selector-short-names "$box"
  enter_last_folder || return
  for _ in $(seq $patience); do
    after=$(selector_layout)
    [ "$after" = "$before" ] && break
    sleep 0.1
  done
  shot selector-after-folder-change "$box"
  [ "$after" = "$before" ] ||
    fail "selector size, files and folders (x y w h) were '$before', now '$after'"
  local fw dw
  fw=$(echo "$before" | cut -d' ' -f5)
  dw=$(echo "$before" | cut -d' ' -f9)
  # Files the larger share: as wide as at its best before (594 pixels), and
  # more than three times the folders' list.
  [ "$fw" -ge 594 ] && [ "$fw" -gt $((3 * dw)) ] || fail "the list of files is $fw pixels wide, the folders' $dw"
  [ "$(button_row)" = "$row_before" ] ||
    fail "the default button drawn has changed after a double-click in Directories"
  # Return in Selection opens the last file of the folder entered.
  xdotool type --delay 20 "zz_$long.cdr"
  xdotool key Return
  expect_document "$d/sub/" "zz_$long"
  # The second showing starts in the folder of long names.
  open_selector tool:40006 || return
  box=$(wait_win "Select Vendra Files" visible)
  for _ in $(seq $patience); do
    after=$(selector_layout)
    [ "$after" = "$first" ] && break
    sleep 0.1
  done
  shot selector-long-names "$box"
  [ "$after" = "$first" ] ||
    fail "the second showing's size, files and folders (x y w h) are '$after', the first's '$first'"
  click vendrag:select:cancel
  finish || fail "exit status $?"
}

# Every message names its cause: a folder chosen where a file is wanted,
# an empty selection or a folder in Save As, a folder that does not exist
# (the selector asks again each time), and a save into a folder that has
# gone, with the system's reason. Save As offers the document's name. A
# screenshot of each box.
scenario_messages() {
  scenario=messages
  local d=$root/msg
  mkdir -p "$d/w/longdir"
  sample "&CONTROL ELIM=1.15/" >"$d/w/p.cdr"
  start "$d/w" "$d/w/p.cdr" || return
  # message text shot: the box shows the text and is kept as a screenshot.
  said() {
    if wait_win vendrag:box:ok visible >/dev/null; then
      [ "$(text_of vendrag:box:ok)" = "$1" ] || fail "the box says '$(text_of vendrag:box:ok)', expected '$1'"
      shot "$2" "$(wait_win "$3" visible)"
      click vendrag:box:ok
      wait_gone vendrag:box:ok || fail "the box stays"
    else
      fail "no box saying '$1'"
    fi
  }
  local folder_said=" is a folder, not a file: name a file in it, or enter it with a double-click in Directories."
  open_selector tool:40006 || return
  replace_text vendrag:select:text longdir
  click vendrag:select:ok
  said "$d/w/longdir$folder_said" box-open-folder "Select Vendra Files"
  wait_win vendrag:select:text visible >/dev/null || { fail "the selector does not come back"; return; }
  click vendrag:select:cancel
  wait_gone vendrag:select:text || fail "the file selector stays"
  click vendrag:menu:40001
  open_selector menu:40009 || return
  wait_text vendrag:select:text p.cdr
  replace_text vendrag:select:text ""
  click vendrag:select:ok
  said "No file is named: type a name in Selection, or pick a file in Files." box-save-as-empty "Select Vendra Files"
  replace_text vendrag:select:text longdir/
  click vendrag:select:ok
  said "$d/w/longdir$folder_said" box-save-as-folder "Select Vendra Files"
  replace_text vendrag:select:text nofolder/x
  click vendrag:select:ok
  said "The folder $d/w/nofolder does not exist." box-save-as-missing-folder "Select Vendra Files"
  click vendrag:select:cancel
  wait_gone vendrag:select:text || fail "the file selector stays"
  # The document's folder goes away; Save says where and why it cannot write.
  mv "$d/w" "$d/gone"
  click vendrag:108:1051
  said "Problems writing the file p.cdr: $d/w: No such file or directory" box-save-failed "Error Message"
  finish || fail "exit status $?"
}

# The window that holds a window (the top one: a child of the root).
top_of() {
  local w=$1 parent
  for _ in $(seq 20); do
    parent=$(xwininfo -id "$w" -tree 2>/dev/null | awk '/Parent window id:/ { print $4 }')
    [ -z "$parent" ] || [ "$(xwininfo -id "$parent" 2>/dev/null | grep -c '(the root window)')" -ne 0 ] && break
    w=$parent
  done
  echo "$w"
}

# A message on a long path is broken into lines: its box stays within the
# screen (a box on one line was wider than the screen). In Save As,
# Selection keeps what the user typed after a refusal, and a double-click
# in Directories keeps the file name typed (the kit's tests show the same
# after every refusal, Open's included).
scenario_selector_keeps() {
  scenario=selector-keeps
  local d=$root/keep
  local long=structures_of_the_december_beamtime_with_the_second_crystal_of_the_molybdenum_complex_at_100K
  local w=$d/$long
  mkdir -p "$w/sub"
  sample "&CONTROL ELIM=1.15/" >"$w/p.cdr"
  start "$w" "$w/p.cdr" || return
  local screen box_width
  screen=$(xdpyinfo | awk '/dimensions:/ { split($2, a, "x"); print a[1] }')
  click vendrag:menu:40001
  open_selector menu:40009 || return
  replace_text vendrag:select:text missing/x
  click vendrag:select:ok
  if wait_win vendrag:box:ok visible >/dev/null; then
    [ "$(text_of vendrag:box:ok)" = "The folder $w/missing does not exist." ] ||
      fail "the box says '$(text_of vendrag:box:ok)'"
    local box
    box=$(top_of "$(win vendrag:box:ok)")
    box_width=$(geometry "$box" | cut -d' ' -f3)
    [ "$box_width" -le "$screen" ] || fail "the box of a long path is $box_width pixels wide, the screen $screen"
    shot box-long-path "$box"
    click vendrag:box:ok
  else
    fail "no box for a folder that does not exist"
  fi
  wait_text vendrag:select:text missing/x
  # A name typed, then a folder entered: the name stays, and is saved there.
  replace_text vendrag:select:text kept
  enter_last_folder || return
  wait_text vendrag:select:text kept
  click vendrag:select:ok
  wait_last_line "$w/sub/kept.cdr" "&CONTROL ELIM=1.15/"
  finish || fail "exit status $?"
}

# The grid's scrolled window above a cell's window: cell, row, rows, clip
# window, grid.
grid_of_cell() {
  local w=$1
  for _ in 1 2 3 4; do w=$(xwininfo -id "$w" -tree | awk '/Parent window id:/ { print $4 }'); done
  echo "$w"
}

# The editor started in a new folder on a structure with twelve known atoms
# (chlorine and carbon in turn, x from 0.1001 to 0.1012), g.cdr.
start_twelve_atoms() {
  local d=$1
  mkdir -p "$d"
  sample "&CONTROL KARLE=1/" >"$d/g.cdr"
  printf '%s\n' "MODEL" "12" >>"$d/g.cdr"
  local i
  for i in $(seq 12); do printf '%3d  0.%04d  0.5000  0.2468  1.0000\n' $((i % 2 ? 17 : 6)) $((1000 + i)) >>"$d/g.cdr"; done
  start "$d" "$d/g.cdr"
}

# Known atoms in a grid of twelve rows: the rows fit the grid's window (a
# cell ends before the grid's right edge: no horizontal scroll bar);
# scrolled down by the user, the grid shows the last row; screenshots at
# rest and scrolled (the headings over their columns, at rest and scrolled
# sideways, are checked to the pixel by the layout probe).
scenario_grid() {
  scenario=grid
  start_twelve_atoms "$root/grid" || return
  click vendrag:108:1050
  wait_win vendrag:104:1030:12 >/dev/null || { fail "no row 12 in the grid"; return; }
  shot grid-12-atoms
  local cell grid_x grid_y grid_w grid_h rx ry rw rh
  cell=$(win vendrag:104:1030:1)
  read -r rx ry rw rh < <(geometry "$cell")
  read -r grid_x grid_y grid_w grid_h < <(geometry "$(grid_of_cell "$cell")")
  [ $((rx + rw)) -le $((grid_x + grid_w)) ] ||
    fail "row 1's cell ends at $((rx + rw)), past the grid's right edge $((grid_x + grid_w))"
  # Scrolled down by clicks on the scroll bar's lower arrow (at the grid's
  # bottom right corner): row 12 comes into view.
  xdotool mousemove --sync $((grid_x + grid_w - 8)) $((grid_y + grid_h - 8)) click --repeat 12 --delay 80 1
  local r12=
  for _ in $(seq $patience); do
    read -r _ r12 _ _ < <(geometry "$(win vendrag:104:1030:12)")
    [ "$r12" -lt $((grid_y + grid_h)) ] && break
    sleep 0.1
  done
  [ "$r12" -lt $((grid_y + grid_h)) ] || fail "row 12 not shown after scrolling (at y $r12, the grid ends at $((grid_y + grid_h)))"
  shot grid-12-atoms-scrolled
  finish || fail "exit status $?"
}

# The window: its least size is the size that shows all of it (a
# screenshot at that size); an option list opens from a click on the option
# it shows, not only on its arrow; a grid scrolled down shows its first rows
# again when the atom count changes, and the Tab that left the count hands
# the keys to row 1; scrolling the grid leaves the keys in the row the user
# clicked into.
scenario_window() {
  scenario=window
  start_twelve_atoms "$root/win" || return
  local x y w h least
  read -r x y w h < <(geometry "$main")
  least=$(xprop -id "$main" WM_NORMAL_HINTS | sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p')
  [ "$least" = "$w $h" ] || fail "least size '$least', the whole window is $w by $h"
  xdotool windowsize --sync "$main" "${least% *}" "${least#* }" 2>/dev/null
  shot window-least-size
  # The option shown, clicked near its left end (away from the arrow).
  click vendrag:108:1047
  local combo cx cy cw ch
  combo=$(wait_win vendrag:103:1010 visible) || { fail "no option list 103:1010"; return; }
  read -r cx cy cw ch < <(geometry "$combo")
  xdotool mousemove --sync $((cx + 6)) $((cy + ch / 2)) click 1
  wait_win vendrag:103:1010:list visible >/dev/null || fail "a click on the option shown does not open the list"
  xdotool key Escape
  wait_gone vendrag:103:1010:list || fail "the option list stays after Escape"
  # The grid scrolled to its end, then the count changed: row 1 shows.
  click vendrag:108:1050
  local cell grid_x grid_y grid_w grid_h r1
  cell=$(wait_win vendrag:104:1030:1 visible) || { fail "no grid"; return; }
  read -r grid_x grid_y grid_w grid_h < <(geometry "$(grid_of_cell "$cell")")
  # Row 2 takes the keys; the grid is scrolled by three clicks on its lower
  # arrow; a key typed goes to row 2 (or nowhere), never to another row.
  local r before=()
  for r in 1 2 3 4 5; do before[r]=$(text_of vendrag:104:1030:$r); done
  click vendrag:104:1030:2
  xdotool key End
  xdotool mousemove --sync $((grid_x + grid_w - 8)) $((grid_y + grid_h - 8)) click --repeat 3 --delay 80 1
  sleep 0.3
  xdotool type --delay 20 9
  sleep 0.3
  for r in 1 3 4 5; do
    [ "$(text_of vendrag:104:1030:$r)" = "${before[r]}" ] ||
      fail "row $r changed to '$(text_of vendrag:104:1030:$r)' by a key typed after scrolling"
  done
  case "$(text_of vendrag:104:1030:2)" in
  "${before[2]}" | "${before[2]}9") ;;
  *) fail "row 2 holds '$(text_of vendrag:104:1030:2)'" ;;
  esac
  xdotool mousemove --sync $((grid_x + grid_w - 8)) $((grid_y + grid_h - 8)) click --repeat 12 --delay 40 1
  xdotool mousemove --sync 1 1
  retype vendrag:104:1015 5
  for r in 1 2 3 4 5; do before[r]=$(text_of vendrag:104:1030:$r); done
  xdotool key Tab
  wait_text vendrag:104:1030:5:label "  5"
  for _ in $(seq $patience); do
    read -r _ r1 _ _ < <(geometry "$(win vendrag:104:1030:1)")
    [ "$r1" -ge "$grid_y" ] && break
    sleep 0.1
  done
  [ "$r1" -ge "$grid_y" ] || fail "row 1 above the grid's top ($r1, the grid starts at $grid_y) after the count changed"
  shot grid-count-changed
  # The Tab that left the count hands the keys to row 1, the first row in
  # view: a key typed changes row 1 and no other row.
  sleep 0.3
  xdotool type --delay 20 7
  local changed=
  for _ in $(seq $patience); do
    changed=$(text_of vendrag:104:1030:1)
    [ "$changed" != "${before[1]}" ] && break
    sleep 0.1
  done
  [ "$changed" != "${before[1]}" ] || fail "row 1 unchanged by a key typed after Tab from the count"
  for r in 2 3 4 5; do
    [ "$(text_of vendrag:104:1030:$r)" = "${before[r]}" ] ||
      fail "row $r changed to '$(text_of vendrag:104:1030:$r)' by a key typed after Tab from the count"
  done
  shot grid-tab-from-count
  finish || fail "exit status $?"
}

# A key pressed over a window shown: the pointer rests on it (the keys go
# where it is) and the key is pressed.
key_over() {
  local w x y ww hh
  w=$(wait_win "$1" visible) || { fail "no visible window $1 to press $2 in"; return 1; }
  read -r x y ww hh < <(geometry "$w")
  xdotool mousemove --sync $((x + ww / 2)) $((y + hh / 2)) key "$2"
}
escape_over() { key_over "$1" Escape; }
# The editor still answers: a page button brings its page to the front.
page_switches() {
  local page=$1 field=$2 button=$3
  click "vendrag:108:$button" || return 1
  wait_win "vendrag:$page:$field" visible >/dev/null || fail "page $page not shown after $4"
}

# Every modal part answers Escape, and the editor answers afterwards: the
# file selector (Cancel), the box of a file that does not exist (OK; the
# selector comes back), the question before replacing a file (No), the
# Manual's box (OK) and About (OK); About also closes with Return.
scenario_escape() {
  scenario=escape
  local d=$root/esc
  mkdir -p "$d"
  sample "&CONTROL ELIM=1.15/" >"$d/p.cdr"
  start "$d" "$d/p.cdr" || return
  open_selector tool:40006 || return
  escape_over vendrag:select:text
  wait_gone vendrag:select:text || fail "the file selector stays after Escape"
  page_switches 109 1063 1048 "Escape in the selector"
  open_selector tool:40006 || return
  replace_text vendrag:select:text nosuch.cdr
  xdotool key Return
  escape_over vendrag:box:ok
  wait_gone vendrag:box:ok || fail "the box of a missing file stays after Escape"
  escape_over vendrag:select:text || fail "the selector does not come back after Escape in the box"
  wait_gone vendrag:select:text || fail "the file selector stays after Escape"
  page_switches 102 1044 1046 "Escape in the box of a missing file"
  click vendrag:menu:40001
  open_selector menu:40009 || return
  wait_text vendrag:select:text p.cdr
  click vendrag:select:ok
  escape_over vendrag:box:no
  wait_gone vendrag:box:no || fail "the question stays after Escape"
  visible vendrag:select:text && escape_over vendrag:select:text
  wait_gone vendrag:select:text || fail "the file selector stays after Escape"
  page_switches 109 1063 1048 "Escape in the question before replacing"
  click vendrag:menu:40004
  click vendrag:menu:40012
  escape_over vendrag:box:ok
  wait_gone vendrag:box:ok || fail "the Manual's box stays after Escape"
  page_switches 102 1044 1046 "Escape in the Manual's box"
  # The window manager's close ends a box as Escape does.
  click vendrag:menu:40004
  click vendrag:menu:40012
  wait_win vendrag:box:ok visible >/dev/null || fail "no Manual's box"
  "$wm_close" "$(top_of "$(win vendrag:box:ok)")"
  wait_gone vendrag:box:ok || fail "the Manual's box stays after the close request"
  page_switches 109 1063 1048 "the close request of the Manual's box"
  click vendrag:menu:40004
  click vendrag:menu:40013
  escape_over vendrag:107:1
  wait_gone vendrag:107:1 || fail "About stays after Escape"
  page_switches 102 1044 1046 "Escape in About"
  click vendrag:menu:40004
  click vendrag:menu:40013
  shot about-default "$(wait_win 'About...' visible)"
  key_over vendrag:107:1164 Return
  wait_gone vendrag:107:1 || fail "About stays after Return"
  page_switches 109 1063 1048 "Return in About"
  finish || fail "exit status $?"
}

for s in ${VENDRAG_SCENARIOS:-j a b f k l t tab selector_open selector_save_as selector_double_click selector_return selector_size messages selector_keeps grid escape window}; do
  "scenario_$s"
  stop
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s); screenshots in $shots"
  exit 1
fi
echo "scenarios J, A, B, F, K, L, T, the file selector's, the messages', what the selector keeps, the grid's, Escape's and the window's passed; screenshots in $shots"
