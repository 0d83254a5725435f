#!/usr/bin/env bash
# The service commands as a new user tries them, end to end: reads never make
# a folder or a file and say what is missing, records are counted in the
# installation's code page, a record past the end is no record, the settings
# show their indexes (and the same as JSON), the PLC commands tell a bad reply
# (printing nothing of it) and a missing device, option errors read like the
# others, and demo-install says what it wrote.
set -u
dyeprep="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/c"
failures=0
export DYEPREP_CAPTION_CODEPAGE=CP950

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# expect_rc RC COMMAND...: the command exits with RC.
expect_rc() {
  local want=$1; shift
  "$@" >"$scratch/out" 2>"$scratch/err"
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "exit $rc, not $want: $* ($(cat "$scratch/err"))"
}
expect_out() {  # expect_out TEXT: stdout of the last command contains TEXT
  grep -qF -- "$1" "$scratch/out" || fail "output lacks '$1': $(head -c 400 "$scratch/out")"
}
expect_err() {  # expect_err TEXT: stderr of the last command contains TEXT
  grep -qF -- "$1" "$scratch/err" || fail "stderr lacks '$1': $(head -c 400 "$scratch/err")"
}
tree() { (cd "$1" && find . -printf '%p %s\n' | sort && find . -type f -exec md5sum {} + | sort); }

# ---- Reading never writes -------------------------------------------------------
# A mistyped root: every read says there is no installation and makes nothing.
for cmd in "param get 44 1" "param count 44" "param dump 44" "settings" "solution get 1 1" \
           "catalogue get 1 1" "strength get 1 1" "timelog list 10"; do
  # shellcheck disable=SC2086
  expect_rc 1 "$dyeprep" --root "$root" $cmd
  expect_err "there is no installation at $root"
done
printf 'x\n' | "$dyeprep" --root "$root" access check settings >/dev/null 2>&1
[ ! -e "$root" ] || fail "a read made the root folder"

# A fresh root: a missing file is said so, and still nothing is made.
mkdir "$root"
expect_rc 1 "$dyeprep" --root "$root" param get 100 1
expect_err 'C:\KORTEXE\QXDAT\QX100.DAT does not exist'
expect_rc 1 "$dyeprep" --root "$root" param get 44 1
expect_err 'the program creates it with 100 blank records on first use'
expect_rc 1 "$dyeprep" --root "$root" solution get 1 1
expect_err 'ADD20.DAT does not exist'
expect_rc 1 "$dyeprep" --root "$root" strength get 1 1
expect_err 'D140.DAT does not exist'
expect_rc 0 "$dyeprep" --root "$root" timelog list 10
expect_out '"count": 0'
expect_err 'TWTW10.DAT does not exist'
expect_rc 0 "$dyeprep" --root "$root" settings
expect_err 'QX44.DAT does not exist; its settings show their defaults'
[ -z "$(ls -A "$root")" ] || fail "reads on a fresh root left: $(cd "$root" && find . | head)"

# An installation: reads leave every byte where it was, even of files the
# program would fill (an empty QX44.DAT), complete (a short solution file)
# or remove (an empty log).
expect_rc 0 "$dyeprep" --root "$root" demo-install
: >"$root/kortexe/QXDAT/QX44.DAT"
head -c 800 "$root/kortexe/data/ADD20.DAT" >"$scratch/short" && mv "$scratch/short" "$root/kortexe/data/ADD20.DAT"
: >"$root/kortexe/plc/TWTW07.DAT"
before=$(tree "$root")
expect_rc 0 "$dyeprep" --root "$root" param count 44
expect_out '0'
expect_rc 1 "$dyeprep" --root "$root" param get 44 1
expect_err 'record 1 is past the end of C:\KORTEXE\QXDAT\QX44.DAT, which holds 0 records'
expect_rc 0 "$dyeprep" --root "$root" settings
expect_rc 0 "$dyeprep" --root "$root" solution get 1 10
expect_rc 0 "$dyeprep" --root "$root" timelog list 7
expect_rc 0 "$dyeprep" --root "$root" catalogue find-bottle 1 4
[ "$before" = "$(tree "$root")" ] || fail "a read changed the installation"

# ---- A record past the end is no record ---------------------------------------------
expect_rc 1 "$dyeprep" --root "$root" solution get 1 11
expect_err 'bottle 11 is past the end of c:\kortexe\data\ADD20.DAT, which holds 10 records'
[ ! -s "$scratch/out" ] || fail "a bottle past the end was printed"
expect_rc 1 "$dyeprep" --root "$root" catalogue get 1 400
expect_err 'record 400 is past the end of c:\kortexe\data\kort50.80'
printf '0.75                123456789012345' >"$root/kortexe/QXDAT/QX22.DAT"
expect_rc 1 "$dyeprep" --root "$root" param get 22 2
expect_err 'record 2 of C:\KORTEXE\QXDAT\QX22.DAT is cut short (the file is 35 bytes long)'
expect_rc 1 "$dyeprep" --root "$root" param dump 22
expect_out '1 "0.75                "'
expect_err 'record 2 of C:\KORTEXE\QXDAT\QX22.DAT is cut short'

# ---- param set counts characters of the code page ------------------------------
qx44="$root/kortexe/QXDAT/QX44.DAT"
expect_rc 0 "$dyeprep" --root "$root" param set 44 3 "中文"
[ "$(head -c 60 "$qx44" | tail -c 20 | od -An -tx1 | tr -d ' \n')" = "a4a4a4e520202020202020202020202020202020" ] ||
  fail "中文 is not stored as the 4 bytes of CP950: $(head -c 60 "$qx44" | tail -c 20 | od -An -tx1)"
expect_rc 0 "$dyeprep" --root "$root" param get 44 3
expect_out '"中文                "'
expect_rc 0 "$dyeprep" --root "$root" param set 44 4 "中文中文中文中文中文"  # 20 characters of CP950
before=$(md5sum "$qx44")
expect_rc 2 "$dyeprep" --root "$root" param set 44 3 "中文中文中文中文中文中"
expect_err 'text of 22 characters in code page CP950 does not fit a record of 20'
expect_rc 2 "$dyeprep" --root "$root" param set 44 3 "café"
expect_err 'has characters that code page CP950 cannot hold'
expect_rc 2 "$dyeprep" --root "$root" param set 44 3 $'\xff\xfe'
[ "$before" = "$(md5sum "$qx44")" ] || fail "a refused text changed QX44.DAT"
DYEPREP_CAPTION_CODEPAGE=CP1252 expect_rc 0 "$dyeprep" --root "$root" param set 44 3 "café"
[ "$(head -c 60 "$qx44" | tail -c 20 | head -c 4 | od -An -tx1 | tr -d ' \n')" = "636166e9" ] ||
  fail "café is not stored as the 4 bytes of CP1252"

# ---- settings with their indexes ------------------------------------------------------
expect_rc 0 "$dyeprep" --root "$root" settings
expect_out 'AxisCount = 5'
expect_out 'BalanceTable(60) = '
expect_out 'BalanceFormat(1) = "######0"'
expect_out 'ValveTable(73) = 10'
grep -q '^BalanceTable(0) = ' "$scratch/out" || fail "BalanceTable does not start at index 0"
[ "$(grep -c '^BottleCalAmount(' "$scratch/out")" -eq 191 ] || fail "BottleCalAmount is not 0..190"
expect_rc 0 "$dyeprep" --root "$root" settings ValveTable
[ "$(wc -l <"$scratch/out")" -eq 97 ] || fail "settings ValveTable prints $(wc -l <"$scratch/out") lines, not 97"
expect_rc 0 "$dyeprep" --root "$root" settings valvetable 74
[ "$(cat "$scratch/out")" = "ValveTable(74) = 10" ] || fail "settings valvetable 74 printed '$(cat "$scratch/out")'"
expect_rc 2 "$dyeprep" --root "$root" settings ValveTable 97
expect_err 'ValveTable has the indexes 0..96, not 97'
expect_rc 2 "$dyeprep" --root "$root" settings AxisCount 1
expect_rc 2 "$dyeprep" --root "$root" settings Colours
expect_err 'no settings table "Colours" (tables: AxisConfigCode, '
expect_rc 2 "$dyeprep" --root "$root" settings ValveTable x
# --json: the same figures, a table as an array from index 0.
if command -v python3 >/dev/null; then
  "$dyeprep" --root "$root" settings >"$scratch/text"
  expect_rc 0 "$dyeprep" --root "$root" settings --json
  python3 - "$scratch/out" "$scratch/text" <<'PY' || fail "settings --json differs from the text listing"
import json, re, sys
d = json.load(open(sys.argv[1]))
text = {}
for line in open(sys.argv[2]):
    m = re.match(r'^(\w+)(?:\((\d+)\))? = (.*)$', line.rstrip('\n'))
    if m: text[(m[1], int(m[2] or 0))] = m[3]
def shown(v):
    return '"%s"' % v if isinstance(v, str) else ('%g' % v if isinstance(v, float) else str(v))
seen = 0
for name, value in d.items():
    for i, v in enumerate(value if isinstance(value, list) else [value]):
        want = text.pop((name, i))
        if shown(v) != want and not (isinstance(v, float) and float(want) == v):
            sys.exit("%s(%d): json %r, text %s" % (name, i, v, want))
        seen += 1
assert not text, "not in the JSON: %r" % list(text)[:5]
assert isinstance(d["AxisCount"], int) and d["ValveTable"][74] == 10 and len(d["BottleCalAmount"]) == 191
PY
fi
expect_rc 0 "$dyeprep" --root "$root" settings valvetable 74 --json
expect_out '"table": "ValveTable"'
expect_out '"index": 74'
expect_out '"value": 10'
expect_rc 0 "$dyeprep" --root "$root" settings AxisCount --json
[ "$(tr -d ' \n' <"$scratch/out")" = '{"AxisCount":5}' ] || fail "settings AxisCount --json printed $(cat "$scratch/out")"

# ---- The PLC line ------------------------------------------------------------------------
# A reply of one item, 0x02010000, with its checksum.
body='00510002010000'
sum=3
for ((i = 0; i < ${#body}; i++)); do sum=$((sum + $(printf '%d' "'${body:i:1}"))); done
printf '\002%s\003%02X' "$body" $((sum % 256)) >"$scratch/reply"
expect_rc 0 "$dyeprep" plc decode 1 <"$scratch/reply"
expect_out '258'
# A refused reply prints no item: a figure decoded from it would pass for a
# real one (garbage once went out as -268435455).
printf 'X' >>"$scratch/reply"
expect_rc 1 "$dyeprep" plc decode 1 <"$scratch/reply"
[ ! -s "$scratch/out" ] || fail "a refused reply printed: $(cat "$scratch/out")"
printf 'garbage' >"$scratch/reply"
expect_rc 1 "$dyeprep" plc decode 2 <"$scratch/reply"
[ ! -s "$scratch/out" ] || fail "garbage printed: $(cat "$scratch/out")"
expect_err 'not a well-formed reply of 2 items'
expect_rc 2 "$dyeprep" plc read 176 2 --device "$scratch/no-such-device"
expect_err 'cannot open the line: '
DYEPREP_SERIAL_DEVICES="7=$scratch/no-such-device" expect_rc 2 "$dyeprep" plc write 500 1 --port 7
expect_err 'cannot open serial port 7: '
if command -v python3 >/dev/null; then
  # A line with nobody on it: no reply.
  rc=$(python3 - "$dyeprep" <<'PY'
import os, pty, subprocess, sys
master, slave = pty.openpty()
print(subprocess.run([sys.argv[1], "plc", "read", "176", "2", "--device", os.ttyname(slave)],
                     capture_output=True).returncode)
PY
)
  [ "$rc" = 1 ] || fail "a silent line exits $rc, not 1"
fi

# ---- --seconds, and the other option errors -------------------------------------------
for s in 0 -5 nan inf x; do
  expect_rc 2 "$dyeprep" --root "$root" --headless --seconds "$s"
  expect_err "dyeprep: --seconds: "
  expect_err "is not a positive number of seconds"
done
# Every refused option starts as the program's other errors do.
for cmd in "--bogus" "plc decode" "plc decode x" "settings --jsn" "history list --since" "param"; do
  # shellcheck disable=SC2086
  expect_rc 2 "$dyeprep" --root "$root" $cmd
  [ "$(head -c 9 "$scratch/err")" = "dyeprep: " ] || fail "'$cmd' says: $(head -n 1 "$scratch/err")"
done

# ---- demo-install says what it did ---------------------------------------------------------
demo="$scratch/demo"
expect_rc 0 "$dyeprep" --root "$demo" demo-install
expect_out "demonstration installation in $demo (drive C:): 11 of 11 files written"
expect_out 'written  c:\kortexe\vbpp\adccm2.qx'
expect_out "try it: dyeprep --root $demo --simulate"
rm "$demo/kortexe/QXDAT/QX44.DAT"
expect_rc 0 "$dyeprep" --root "$demo" demo-install
expect_out '1 of 11 files written'
expect_out 'written  C:\KORTEXE\QXDAT\QX44.DAT'
expect_out 'kept     c:\kortexe\data\ADD20.DAT'

[ "$failures" -eq 0 ] && echo "service commands: all passed"
exit $((failures > 0))
