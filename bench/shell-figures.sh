#!/usr/bin/env bash
# Runs bench_shell (launch time, memory, idle cost of the tray application against a bare Qt
# program) on a private Xvfb with a tray (tint2) and no window manager. Build first:
#   cmake --build build --target bench_shell tovik tovik_shell_floor
# Arguments go to the benchmark (e.g. --benchmark_filter=Launch).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build}"

exec bash "$root/tests/x11/run-on-xvfb.sh" bash -c '
  set -euo pipefail
  xprop -root -f _NET_NUMBER_OF_DESKTOPS 32c -set _NET_NUMBER_OF_DESKTOPS 1
  tint2 >/dev/null 2>&1 &
  tray=$!
  trap "kill $tray 2>/dev/null || true" EXIT
  until xdotool search --class tint2 >/dev/null 2>&1; do sleep 0.1; done
  QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= "$0" "$@"
' "$build/bench/bench_shell" "$@"
