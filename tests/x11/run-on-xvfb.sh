#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb picks a free display and tells us which, so
# that several of these can run side by side.
#
#     run-on-xvfb.sh [--openbox] [--compositor] [--] command [arguments...]
#
# --openbox     starts the openbox window manager first and waits until it manages the screen.
# --compositor  starts the xcompmgr compositing manager. It takes the screen's compositing
#               selection a moment later: a test that needs it waits for that itself.
# The command sees TOVIK_X11_WINDOW_MANAGER=openbox and TOVIK_X11_COMPOSITOR=xcompmgr for
# what was started. Everything started here is stopped by its process id when the command ends.
set -euo pipefail

openbox=
compositor=
while [ $# -gt 0 ]; do
  case "$1" in
    --openbox) openbox=1; shift ;;
    --compositor) compositor=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done

dir=$(mktemp -d)
pids=()
cleanup() {
  # Last started, first stopped; the X server goes last.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$dir"
}
trap cleanup EXIT

mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
pids+=($!)
if ! read -r -t 20 display <"$dir/display"; then
  echo "Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"

if [ -n "$openbox" ]; then
  openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  pids+=($!)
  # Openbox announces itself on the root window before it handles requests, and drops a window
  # mapped in between; it is ready once its client list is there too.
  deadline=$((SECONDS + 20))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
        xprop -root -notype _NET_CLIENT_LIST 2>/dev/null | grep -qv 'not found'; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 "${pids[-1]}" 2>/dev/null; then
      echo "openbox did not start:" >&2
      cat "$dir/openbox.log" >&2
      exit 1
    fi
    sleep 0.05
  done
  export TOVIK_X11_WINDOW_MANAGER=openbox
fi

if [ -n "$compositor" ]; then
  xcompmgr >"$dir/xcompmgr.log" 2>&1 &
  pids+=($!)
  export TOVIK_X11_COMPOSITOR=xcompmgr
fi

"$@"
