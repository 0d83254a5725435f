#!/usr/bin/env bash
# The batch history commands of the dyeprep executable, end to end on a
# scratch root: nothing is created by reading, the demonstration batches are
# listed, filtered, shown, exported and plotted, the receipts are listed, and
# a damaged file is reported by the readers and set aside by the writer.
# Arguments: the executable, and "gui" when it was built with the front-end.
set -u
dyeprep="$1"
gui="${2:-nogui}"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
db="$root/kortexe/data/BATCHES.SQLITE"

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# run RC COMMAND...: runs dyeprep on the root; output in $root/out, $root/err.
run() {
  local want=$1; shift
  "$dyeprep" --root "$root" "$@" >"$root/out" 2>"$root/err"
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "exit $rc, not $want: $* ($(cat "$root/err"))"
}
out_has() { grep -qF -- "$1" "$root/out" || fail "output of the last command lacks '$1': $(cat "$root/out")"; }
err_has() { grep -qF -- "$1" "$root/err" || fail "errors of the last command lack '$1': $(cat "$root/err")"; }
lines() { grep -c -- "$1" "$root/out"; }

# No history: the readers say so and create nothing.
run 0 history list
out_has "no batch history"
run 0 history list --json
[ "$(cat "$root/out")" = "[]" ] || fail "list --json without a history prints $(cat "$root/out")"
run 1 history show 1
err_has "no batch history"
run 1 history export --csv "$root/x.csv"
run 0 copies
out_has "no copy receipts"
[ -z "$(find "$root" -iname 'BATCHES.SQLITE*')" ] || fail "reading created the database"
[ ! -e "$root/x.csv" ] || fail "an export without a history wrote a file"

# Refusals before anything is read.
run 2 history list --since 2026-02-30
run 2 history list --bottle 361
run 2 history show 0

# The demonstration batches.
run 0 history add-demo
out_has "3 demonstration batches and 2 copy receipts written"
[ -f "$db" ] || fail "no database after add-demo"
run 0 history list
[ "$(lines '^ *[0-9]  2026-')" -eq 3 ] || fail "list shows $(lines '^ *[0-9]  2026-') batches, not 3"
out_has "cancelled in state 20"
out_has "499.80"
run 0 history list --bottle 40
[ "$(lines '^ *[0-9]  2026-')" -eq 1 ] || fail "--bottle 40 shows $(lines '^ *[0-9]  2026-') batches"
out_has "stage1_done"
run 0 history list --since "2026-01-05 10:30:00"
[ "$(lines '^ *[0-9]  2026-')" -eq 1 ] || fail "--since shows $(lines '^ *[0-9]  2026-') batches"
out_has "YELLOW 4G"
run 0 history list --since 2027-01-01
out_has "no batches"
run 0 history list --json --station 1
[ "$(lines '"id":')" -eq 2 ] || fail "--json --station 1 lists $(lines '"id":') batches"
out_has '"ended": "completed"'

run 0 history show 1
out_has "RED 3B 1%"
out_has "(completed)"
out_has "water open-ended       377.10 g in 37.5 s"
out_has "1 (in tolerance)"
out_has "points over"
out_has "valve shots            3"
run 0 history show 1 --json
out_has '"shots": ['
out_has '"kind": "open_ended"'
out_has '"t": 108.0'
run 0 history show 3 --json
out_has '"endState": 20'
out_has '"samples": ['
run 1 history show 99
err_has "no batch 99"

run 0 history export --csv "$root/batches.csv"
out_has "3 batches written"
[ "$(wc -l <"$root/batches.csv")" -eq 4 ] || fail "the CSV has $(wc -l <"$root/batches.csv") lines, not 4"
head -1 "$root/batches.csv" | grep -q '^id,started_at,ended_at,station,bottle,code,' || fail "CSV header: $(head -1 "$root/batches.csv")"
grep -q '^1,2026-01-05T09:00:00,2026-01-05T09:01:54,1,12,RED 3B 1%,500,10,1,60,40,' "$root/batches.csv" ||
  fail "CSV row 1: $(sed -n 2p "$root/batches.csv")"

if [ "$gui" = gui ]; then
  run 0 history plot 1 "$root/batch1.png"
  [ "$(head -c 8 "$root/batch1.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "plot wrote no PNG"
  [ "$(stat -c %s "$root/batch1.png")" -gt 10000 ] || fail "the plot is suspiciously small"
  run 1 history plot 99 "$root/none.png"
  [ ! -e "$root/none.png" ] || fail "a plot of no batch wrote a file"
else
  run 2 history plot 1 "$root/batch1.png"
  err_has "plotting needs the front-end"
fi

run 0 copies
out_has "ok      "
out_has "failed"
out_has "is not reachable"
run 0 copies --json
out_has '"sha256": "'
out_has '"result": "failed"'

# A damaged file: readers report it and leave it; the writer sets it aside
# and starts a new one.
printf 'this is not a database at all, but long enough to look like one' >"$db"
rm -f "$db-wal" "$db-shm"
run 1 history list
err_has "cannot be read"
run 1 copies
[ "$(cat "$db")" = "this is not a database at all, but long enough to look like one" ] || fail "a reader changed the damaged file"
run 0 history add-demo
err_has "set aside as BATCHES.SQLITE.damaged-"
aside=$(ls "$root/kortexe/data" | grep -c '^BATCHES.SQLITE.damaged-[0-9]\{8\}-[0-9]\{6\}$')
[ "$aside" -eq 1 ] || fail "$aside set-aside files, not 1: $(ls "$root/kortexe/data")"
run 0 history list
[ "$(lines '^ *[0-9]  2026-')" -eq 3 ] || fail "the new history has $(lines '^ *[0-9]  2026-') batches"

[ "$failures" -eq 0 ] && echo "history commands: all good"
exit $((failures > 0))
