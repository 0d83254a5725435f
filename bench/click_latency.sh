#!/usr/bin/env bash
# Click latency of the windowed program: `dyeprep --simulate` on a scratch
# root with the demonstration data, on an Xvfb server of its own, while the
# simulated machine polls; bench/click_latency_probe clicks the station, page
# and bottle labels of the main window (XTEST) and times each click from the
# server's release to the first drawing of the clicked label (DAMAGE).
# It prints the median, the 90th percentile, the maximum and the share of
# clicks over 100 ms, per kind of label and for all.
#
#   bench/click_latency.sh [-n CLICKS] [-s WxH] [-w WARMUP] [-o CSV] [-x] [-b DYEPREP] [-p PROBE] [-- ARGS...]
#
# -n clicks (default 390), -s screen size (default 1920x1080), -w seconds
# between the start and the first click (default 8), -o a CSV file of every
# click; -x measures with no port open instead (the serial port list names a
# device that is not there, no simulated machine): the reference without
# polling. -b, -p the executables (default build/cli/dyeprep and
# build/bench/click_latency_probe). ARGS go to dyeprep.
# Needs Xvfb and the X libraries the probe links (xvfb libx11-dev libxtst-dev
# libxdamage-dev); as root it installs what is missing. Not a test: figures
# from a shared machine vary; run it on a quiet one.
set -euo pipefail
cd "$(dirname "$0")/.."

clicks=390
screen=1920x1080
warmup=8
csv=
noport=0
dyeprep=build/cli/dyeprep
probe=build/bench/click_latency_probe
while getopts "n:s:w:o:xb:p:" opt; do
  case $opt in
    n) clicks=$OPTARG ;;
    s) screen=$OPTARG ;;
    w) warmup=$OPTARG ;;
    o) csv=$OPTARG ;;
    x) noport=1 ;;
    b) dyeprep=$OPTARG ;;
    p) probe=$OPTARG ;;
    *) sed -n '2,19p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ "${1:-}" = "--" ] && shift

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
for h in X11/Xlib.h X11/extensions/XTest.h X11/extensions/Xdamage.h; do
  [ -e "/usr/include/$h" ] || need+=("$(case $h in */XTest.h) echo libxtst-dev ;; */Xdamage.h) echo libxdamage-dev ;; *) echo libx11-dev ;; esac)")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
  else
    echo "click_latency: needs the Debian packages ${need[*]}" >&2
    exit 1
  fi
fi
[ -x "$dyeprep" ] || { echo "click_latency: $dyeprep is not built (scripts/build)" >&2; exit 1; }
if [ ! -x "$probe" ]; then
  # Configured again so that the build finds the X libraries just installed.
  cmake -S . -B build >/dev/null
  cmake --build build --target click_latency_probe >/dev/null
fi

root=$(mktemp -d)
xvfb=
pid=
cleanup() {
  for p in $pid $xvfb; do
    if kill -0 "$p" 2>/dev/null; then
      kill -TERM "$p" 2>/dev/null || true
      wait "$p" 2>/dev/null || true
    fi
  done
  rm -rf "$root"
}
trap cleanup EXIT

# A server of its own, on the first free display.
exec 3>"$root/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >"$root/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$root/display" ] && break; sleep 0.1; done
[ -s "$root/display" ] || { echo "click_latency: Xvfb did not start" >&2; cat "$root/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$root/display")"
unset QT_QPA_PLATFORM

"$dyeprep" --root "$root/c" demo-install >/dev/null
if [ "$noport" = 1 ]; then
  DYEPREP_SERIAL_DEVICES="1=$root/no-such-device" "$dyeprep" --root "$root/c" "$@" >"$root/out" 2>&1 &
else
  "$dyeprep" --root "$root/c" --simulate "$@" >"$root/out" 2>&1 &
fi
pid=$!
sleep "$warmup"
kill -0 "$pid" 2>/dev/null || { echo "click_latency: dyeprep ended early" >&2; cat "$root/out" >&2; exit 1; }

echo "$("$dyeprep" --version) on $screen, $([ "$noport" = 1 ] && echo "no port open" || echo "polling the simulated machine")"
"$probe" --clicks "$clicks" ${csv:+--csv "$csv"}
