#!/usr/bin/env bash
# The headless program ends promptly on a line that opens but never answers
# (the simulated machine with its `silent` fault): --seconds N ends it at N s,
# SIGTERM and SIGINT end it within a second (asserted generously: 2 s), also
# when they come during the start-up's first poll tick; and a malformed
# DYEPREP_SERIAL_DEVICES is an error, not a fallback to the default devices.
# The windowed program (on Qt's offscreen platform) ends as promptly on the
# same line, by its time limit and by either signal.
# Arguments: the executable, and "gui" when it was built with its windows.
set -u
dyeprep="$1"
windows="${2:-nogui}"
root=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
now() { date +%s%N; }
ms_since() { echo $(( ($(now) - $1) / 1000000 )); }

# The silent line.
"$dyeprep" sim --link "$root/plc" --do "fault silent" >"$root/sim.out" 2>&1 </dev/null &
sim_pid=$!
for _ in $(seq 50); do [ -e "$root/plc" ] && break; sleep 0.1; done
[ -e "$root/plc" ] || { echo "FAIL: the simulated machine made no device: $(cat "$root/sim.out")"; exit 1; }
export DYEPREP_SERIAL_DEVICES="1=$root/plc"

# --seconds 3 ends at 3 s, within the second a stop may take on a loaded
# machine (the line's reply waits do not add to it).
mkdir -p "$root/c1"
t0=$(now)
"$dyeprep" --root "$root/c1" --headless --seconds 3 >"$root/out1" 2>&1
rc=$? ms=$(ms_since "$t0")
[ "$rc" -eq 0 ] || fail "--seconds 3 exited $rc: $(cat "$root/out1")"
grep -q "time is up after 3\.[0-9] s" "$root/out1" || fail "--seconds 3: $(grep after "$root/out1")"
[ "$ms" -lt 5000 ] || fail "--seconds 3 took $ms ms"
echo "--seconds 3: $ms ms ($(grep after "$root/out1"))"

# A signal at DELAY seconds after the start ends the program within 2 s.
stop_after() {
  local sig=$1 delay=$2 dir="$root/c-$1-$2"
  mkdir -p "$dir"
  "$dyeprep" --root "$dir" --headless >"$dir.out" 2>&1 &
  local pid=$!
  sleep "$delay"
  local t=$(now)
  kill -"$sig" "$pid"
  wait "$pid"
  local rc=$? ms=$(ms_since "$t")
  [ "$rc" -eq 0 ] || fail "SIG$sig at $delay s: exit $rc: $(tail -3 "$dir.out")"
  grep -q "^interrupted after" "$dir.out" || fail "SIG$sig at $delay s: $(grep after "$dir.out")"
  [ "$ms" -lt 2000 ] || fail "SIG$sig at $delay s: the program took $ms ms to end"
  echo "SIG$sig at $delay s: ended after $ms ms"
}
stop_after TERM 1   # inside the first poll tick, every request timing out
stop_after INT 1
stop_after TERM 4

if [ "$windows" = gui ]; then
  # The windowed program: --seconds 3 ends it at 3 s (its start-up counted,
  # some time allowed for Qt's own), and a signal within 2 s, cleanly (0).
  mkdir -p "$root/w1"
  t0=$(now)
  QT_QPA_PLATFORM=offscreen "$dyeprep" --root "$root/w1" --seconds 3 >"$root/wout1" 2>&1
  rc=$? ms=$(ms_since "$t0")
  [ "$rc" -eq 0 ] || fail "windows, --seconds 3 exited $rc: $(tail -3 "$root/wout1")"
  [ "$ms" -ge 3000 ] && [ "$ms" -lt 4500 ] || fail "windows, --seconds 3 took $ms ms"
  echo "windows, --seconds 3: $ms ms"
  for case in "TERM 1" "INT 1" "TERM 4"; do
    set -- $case
    dir="$root/w-$1-$2"
    mkdir -p "$dir"
    QT_QPA_PLATFORM=offscreen "$dyeprep" --root "$dir" >"$dir.out" 2>&1 &
    pid=$!
    sleep "$2"
    t=$(now)
    kill -"$1" "$pid"
    wait "$pid"
    rc=$? ms=$(ms_since "$t")
    [ "$rc" -eq 0 ] || fail "windows, SIG$1 at $2 s: exit $rc: $(tail -3 "$dir.out")"
    [ "$ms" -lt 2000 ] || fail "windows, SIG$1 at $2 s: the program took $ms ms to end"
    echo "windows, SIG$1 at $2 s: ended after $ms ms"
  done
fi

# A malformed device list: an error naming it, and no port opened.
mkdir -p "$root/c2"
DYEPREP_SERIAL_DEVICES="1:/dev/ttyUSB0" "$dyeprep" --root "$root/c2" --headless --seconds 1 >"$root/out2" 2>"$root/err2"
rc=$?
[ "$rc" -eq 2 ] || fail "a malformed DYEPREP_SERIAL_DEVICES exited $rc, not 2"
grep -q 'DYEPREP_SERIAL_DEVICES="1:/dev/ttyUSB0" is malformed: entry "1:/dev/ttyUSB0" is not of the form N=PATH' "$root/err2" ||
  fail "a malformed DYEPREP_SERIAL_DEVICES said: $(cat "$root/err2")"
if grep -q "PLC link on serial port" "$root/c2/KORTEXE/data/dyeprep.log" 2>/dev/null; then
  fail "a port was opened despite the malformed list"
fi

[ "$failures" -eq 0 ] && echo "prompt stop: all passed"
exit $((failures > 0))
