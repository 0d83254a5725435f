#!/usr/bin/env bash
# `dyeprep valves`, end to end: on a root without shots every valve is used
# by its calibration and says why; after a metering cycle of 2-second shots
# through valve 13 the valve is learned from its 40 shots; with
# `[dosing] learn = false` it is shown learned yet used by its calibration; a
# valve far off its calibration is named as drifted; and the reads make no
# file and change none.
# Arguments: the executable and the metering scenario.
set -u
dyeprep="$1"
metering="$2"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/c"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() {
  local want=$1; shift
  "$dyeprep" --root "$root" "$@" >"$scratch/out" 2>"$scratch/err"
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "exit $rc, not $want: $* ($(cat "$scratch/err"))"
}
out_has() { grep -qF -- "$1" "$scratch/out" || fail "output lacks '$1': $(cat "$scratch/out")"; }
tree() { (cd "$root" && find . -printf '%p %s\n' | sort && find . -type f -exec md5sum {} + | sort); }
# The JSON field of valve V: json V FIELD.
json() {
  python3 -c 'import json,sys; v=[x for x in json.load(open(sys.argv[1]))["valves"] if x["valve"]==int(sys.argv[2])][0]
f=v
for k in sys.argv[3].split("."): f=f[k]
print(json.dumps(f))' "$scratch/out" "$1" "$2"
}

# No installation: said so, nothing made.
run 1 valves
[ ! -e "$root" ] || fail "valves made the root folder"

# A fresh installation without shots.
mkdir "$root"
"$dyeprep" --root "$root" demo-install >/dev/null 2>&1 || fail "demo-install failed"
before=$(tree)
run 0 valves
out_has "valve 11 (hot)"
out_has "valve 13 (small cold)"
out_has "calibration  1.000 g/s  (10.00 g in 10.0 s)"
out_has "not learned: no recent shots; the calibration is used"
[ "$(tree)" = "$before" ] || fail "valves changed the installation without a history"

# A metering cycle of 2 s shots through valve 13, today (shots older than a
# week are not recent).
{ echo "clock $(date '+%Y-%m-%d %H:%M:%S')"; cat "$metering"; } >"$scratch/metering.scn"
"$dyeprep" script "$scratch/metering.scn" --root "$root" >"$scratch/script" 2>&1 ||
  fail "the metering scenario failed: $(tail -5 "$scratch/script")"
# The first reader to close after the program folds the program's WAL file
# into the database, as every read of the history does; from then on a read
# changes no byte.
run 0 valves
before=$(tree)
run 0 valves
out_has "shots        40 counted, 0 outliers, 0 too short, 40 stored"
out_has "the learned flow is used"
run 0 valves --json
[ "$(json 13 learned)" = true ] || fail "valve 13 not learned: $(cat "$scratch/out")"
[ "$(json 13 used)" = '"learned"' ] || fail "valve 13 not used as learned"
[ "$(json 13 shots)" = 40 ] || fail "valve 13 counts $(json 13 shots) shots"
[ "$(json 13 offsetFitted)" = false ] || fail "an offset fitted from shots of one length"
python3 -c "import sys; f=float(sys.argv[1]); sys.exit(0 if 0.9 < f < 1.0 else 1)" "$(json 13 flow)" ||
  fail "valve 13 learned $(json 13 flow) g/s from 1.97 g in 2 s"
[ "$(json 12 why)" = '"no recent shots"' ] || fail "valve 12: $(json 12 why)"
[ "$(json 12 flow)" = null ] || fail "valve 12 shows a flow without shots"
[ "$(tree)" = "$before" ] || fail "valves changed the installation"

# Learning off: shown, not used.
printf '[dosing]\nlearn = false\n' >"$root/kortexe/QXDAT/dyeprep.toml"
run 0 valves --json
[ "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["learn"])' "$scratch/out")" = False ] ||
  fail "learn = false not read"
[ "$(json 13 learned)" = true ] && [ "$(json 13 used)" = '"calibration"' ] ||
  fail "with learn = false valve 13 is used as $(json 13 used)"
run 0 valves
out_has "learned, but [dosing] learn is off: the calibration is used"
rm "$root/kortexe/QXDAT/dyeprep.toml"

# Calibrated at 2 g/s: the learned flow is about -50 % off, named as drifted
# and not used.
"$dyeprep" --root "$root" param set 33 122 "20.00" >/dev/null 2>&1 || fail "param set failed"
run 0 valves
out_has "not learned: the learned flow is too far off the calibration (-5"
out_has "drifted -5"
out_has "recalibrate the valve"

[ "$failures" -eq 0 ] && echo "valves CLI: all passed"
exit "$failures"
