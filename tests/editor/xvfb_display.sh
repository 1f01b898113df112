# Sourced by the Xvfb tests: starts an Xvfb of its own and waits until it
# answers a client. Needs $root (a scratch folder) and $patience (the limit
# of each wait, in tenths of a second); sets xvfb_pid and exports DISPLAY.
# Xvfb picks a free display number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$root/display" 2>"$root/xvfb.log" &
xvfb_pid=$!
for _ in $(seq "$patience"); do
  [ -s "$root/display" ] && break
  sleep 0.1
done
[ -s "$root/display" ] || { echo "Xvfb did not start"; cat "$root/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$root/display")"
for _ in $(seq "$patience"); do
  xdpyinfo >/dev/null 2>&1 && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || { echo "the display $DISPLAY does not answer"; cat "$root/xvfb.log"; exit 1; }
