#!/usr/bin/env bash
# The stored-data service commands of the dyeprep executable, end to end on a
# scratch root: output, exit codes, and files left untouched by a refusal.
set -u
dyeprep="$1"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# expect_rc RC COMMAND...: the command exits with RC.
expect_rc() {
  local want=$1; shift
  "$@" >"$root/out" 2>"$root/err"
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "exit $rc, not $want: $* ($(cat "$root/err"))"
}
expect_out() {  # expect_out TEXT: stdout of the last command contains TEXT
  grep -qF -- "$1" "$root/out" || fail "output lacks '$1': $(head -c 400 "$root/out")"
}

expect_rc 0 "$dyeprep" --root "$root" demo-install
expect_rc 0 "$dyeprep" --root "$root" settings
expect_out 'AxisCount = 5'
grep -q '^ValveTable(0) = 0$' "$root/out" && grep -q '^ValveTable(1) = 10$' "$root/out" &&
  grep -q '^ValveTable(2) = 58$' "$root/out" || fail "ValveTable does not start at index 0"
expect_rc 0 "$dyeprep" --root "$root" settings ValveTable
[ "$(sed -n '62,80p' "$root/out" | sed 's/^ValveTable([0-9]*) = //' | tr '\n' ,)" = \
  '10,100,0,0,0.75,0,10,100,0,0,0.75,0,10,10,0,0,0.75,0,0,' ] ||
  fail "valves 11..13 are not calibrated to 10, 10 and 1 g/s"

# --root before or after the sub-command.
expect_rc 0 "$dyeprep" param get 44 1 --root "$root"
expect_out '"1                   "'
expect_rc 0 "$dyeprep" --root "$root" param set 44 3 "  hello  "
expect_rc 0 "$dyeprep" --root "$root" param get 44 3
expect_out '"hello               "'
expect_rc 0 "$dyeprep" --root "$root" param count 44
expect_out '100'
expect_rc 0 "$dyeprep" --root "$root" param set 95 1 "7"
expect_rc 0 "$dyeprep" --root "$root" param dump 95
expect_out '1 "7                   "'

# Refusals leave the files as they were.
before=$(md5sum "$root"/kortexe/QXDAT/QX44.DAT)
expect_rc 2 "$dyeprep" --root "$root" param set 44 3 "123456789012345678901"
expect_rc 2 "$dyeprep" --root "$root" param set 44 0 "x"
expect_rc 2 "$dyeprep" --root "$root" param get 44 -1
expect_rc 2 "$dyeprep" --root "$root" param get Q44 1
expect_rc 2 "$dyeprep" --root "$root" param frob 44
[ "$before" = "$(md5sum "$root"/kortexe/QXDAT/QX44.DAT)" ] || fail "a refused command changed QX44.DAT"
expect_rc 2 "$dyeprep" --root "$root" solution get 5 1
expect_rc 2 "$dyeprep" --root "$root" strength get 0 1
expect_rc 2 "$dyeprep" --root "$root" catalogue get 1 0
expect_rc 2 "$dyeprep" --root "$root" catalogue find-name 1 "a name of 13 c"
[ ! -e "$root/kortexe/data/ADD20dd.DAT" ] || fail "a refused command created a file"
[ ! -e "$root/KORT09/data/D140.DAT" ] || fail "a refused command created D140.DAT"

# Station files.
expect_rc 0 "$dyeprep" --root "$root" solution get 1 1
expect_out '"cupCapacity": 500'
expect_out '"stockPercent": 100.0'
expect_rc 0 "$dyeprep" --root "$root" catalogue find-name 1 " navy 5 "
expect_out '"record": 4'
expect_rc 0 "$dyeprep" --root "$root" catalogue find-bottle 1 4
expect_out '"dyeName": "YELLOW 3    "'
expect_out '"concentration": 0.1'
expect_rc 0 "$dyeprep" --root "$root" catalogue get 1 12
expect_out '"dyeName": "GREY 7      "'
expect_rc 1 "$dyeprep" --root "$root" catalogue get 2 1  # station 2 has no catalogue
{ head -c 4110 /dev/zero | tr '\0' ' '; printf '001.2500  '; } >"$root/KORT09/data/D140.DAT"
expect_rc 0 "$dyeprep" --root "$root" strength get 3 12
expect_out '"record": 412'
expect_out '"strength": 1.25'
expect_rc 0 "$dyeprep" --root "$root" timelog list 5
expect_out '"count": 2'
expect_rc 0 "$dyeprep" --root "$root" timelog list 9
expect_out '"count": 0'
[ ! -e "$root/kortexe/plc/TWTW09.DAT" ] || fail "listing an absent log left a file"

# A second installation run keeps the user's changes.
expect_rc 0 "$dyeprep" --root "$root" param set 33 102 "120"
expect_rc 0 "$dyeprep" --root "$root" demo-install
expect_rc 0 "$dyeprep" --root "$root" param get 33 102
expect_out '"120                 "'

[ "$failures" -eq 0 ] && echo "store commands: all passed"
exit $((failures > 0))
