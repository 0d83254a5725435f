#!/usr/bin/env bash
# A batch made on the simulated machine is in the station's batch history and
# can be listed, shown and plotted; a program killed (SIGKILL) in the middle of
# the next batch leaves the history openable with the batch before it whole,
# and the next start marks the killed batch as interrupted.
# Arguments: the executable, the one-stage batch scenario, and "gui" when the
# executable was built with the front-end.
set -u
dyeprep="$1"
batch="$2"
gui="${3:-nogui}"
root=$(mktemp -d)
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$root" "$work"' EXIT
# The killed program cannot remove the runtime folder it made: temporary
# files stay in the scratch folder.
mkdir "$work/tmp"
export TMPDIR="$work/tmp"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() {
  local want=$1; shift
  "$dyeprep" --root "$root" "$@" >"$work/out" 2>"$work/err"
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "exit $rc, not $want: $* ($(cat "$work/err"))"
}
out_has() { grep -qF -- "$1" "$work/out" || fail "output of the last command lacks '$1': $(cat "$work/out")"; }
batches() { grep -c '^ *[0-9][0-9]*  20[0-9][0-9]-' "$work/out"; }

# One whole batch, kept on the root.
"$dyeprep" script "$batch" --root "$root" >"$work/script" 2>&1 || fail "the batch scenario failed: $(cat "$work/script")"
run 0 history list
[ "$(batches)" -eq 1 ] || fail "the history lists $(batches) batches after one batch: $(cat "$work/out")"
out_has "completed"
run 0 history show 1
out_has "(completed)"
out_has "1 (in tolerance)"
run 0 history show 1 --json
samples=$(grep -c '"t":' "$work/out")
[ "$samples" -gt 100 ] || fail "batch 1 has $samples points of its curve"
if [ "$gui" = gui ]; then
  run 0 history plot 1 "$work/batch1.png"
  [ "$(head -c 8 "$work/batch1.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "plot wrote no PNG"
  [ "$(stat -c %s "$work/batch1.png")" -gt 10000 ] || fail "the plot of batch 1 is suspiciously small"
fi

# The next batch is killed while it runs: the vessel is on, the pour never
# comes, and the run writes its curve for hours of virtual time.
cat >"$work/killed.scn" <<'SCN'
clock 2026-01-05 09:00:00
start
wait 2
set QXADWb.Text1(0).text "500"
set QXADWb.Text1(1).text "10"
set QXADWb.Text1(2).text "1"
set QXADWb.Text1(3).text "60"
set QXADWb.Text1(4).text "40"
click QXADWb.Command1(1)
wait until var QXADWb.RunState == 4 within 10
wait 4
machine place vessel 300
wait until var QXADWb.RunState == 6 within 10
machine pour 20 5
wait 360000
SCN
"$dyeprep" script "$work/killed.scn" --root "$root" --no-fork >"$work/killed.out" 2>&1 &
pid=$!
# Until batch 2 has begun and part of its curve is written (20 points a
# commit), at most 60 s of wall time.
for _ in $(seq 600); do
  "$dyeprep" --root "$root" history show 2 --json >"$work/show2" 2>/dev/null &&
    [ "$(grep -c '"t":' "$work/show2")" -ge 40 ] && break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null || fail "the killed batch ended by itself: $(cat "$work/killed.out")"
kill -9 "$pid"
wait "$pid" 2>/dev/null
pid=
run 0 history list
[ "$(batches)" -eq 2 ] || fail "after the kill the history lists $(batches) batches, not 2: $(cat "$work/out")"
run 0 history show 1 --json
[ "$(grep -c '"t":' "$work/out")" -eq "$samples" ] || fail "batch 1 lost points of its curve in the kill"
out_has '"ended": "completed"'
run 0 history show 2 --json
[ "$(grep -c '"t":' "$work/out")" -ge 40 ] || fail "batch 2 kept $(grep -c '"t":' "$work/out") points"

# The next start of a batch opens the history for writing: the killed batch
# is marked interrupted, and the new batch (cancelled at once, before its
# vessel) follows it; the list shows it only when asked for all runs.
cat >"$work/after.scn" <<'SCN'
clock 2026-01-05 10:00:00
start
wait 2
click QXADWb.Command1(1)
wait until var QXADWb.RunState == 4 within 10
click QXADWb.Command1(3)
expect history batches == 3
expect history 2 end == "interrupted"
expect history 1 end == "completed"
expect history last end == "cancelled_before_vessel"
SCN
"$dyeprep" script "$work/after.scn" --root "$root" >"$work/script" 2>&1 || fail "the batch after the kill failed: $(cat "$work/script")"
run 0 history list
[ "$(batches)" -eq 2 ] || fail "the history lists $(batches) batches after the third batch: $(cat "$work/out")"
run 0 history list --all
[ "$(batches)" -eq 3 ] || fail "history list --all lists $(batches) batches after the third batch: $(cat "$work/out")"
out_has "interrupted"

[ "$failures" -eq 0 ] && echo "batch history: all good"
exit $((failures > 0))
