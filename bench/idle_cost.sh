#!/usr/bin/env bash
# Idle cost of the operator program: `dyeprep --headless --simulate` polling
# an idle simulated machine, on a scratch root with the demonstration data.
# After a warm-up it reads the CPU time of every thread of the process from
# /proc/PID/task/TID/schedstat (nanoseconds on a CPU, and how often it ran;
# where the kernel keeps no such file, user + system clock ticks from
# /proc/PID/task/TID/stat) at the start and the end of the measuring span,
# and the resident memory (VmRSS) every few seconds.
# It prints, per thread, the share of one core used in steady state (the
# program's own main thread apart from the simulator's thread "dyeprep-sim",
# which stands in for the PLC), and the resident memory over time.
#
#   bench/idle_cost.sh [-g] [-d SECONDS] [-w WARMUP] [-i INTERVAL] [-b DYEPREP] [-- ARGS...]
#
# -g measures the windowed program instead (`dyeprep --simulate`, on the
# display in DISPLAY, e.g. under xvfb-run, else on Qt's offscreen platform);
# -d span measured (default 300), -w warm-up before it (default 30),
# -i interval of the memory samples (default 10), -b the executable
# (default build/cli/dyeprep). ARGS go to dyeprep after the options above.
# Not a test: figures from a shared machine vary; run it on a quiet one.
set -euo pipefail
cd "$(dirname "$0")/.."

duration=300
warmup=30
interval=10
dyeprep=build/cli/dyeprep
mode=(--headless --simulate)
while getopts "gd:w:i:b:" opt; do
  case $opt in
    g) mode=(--simulate) ;;
    d) duration=$OPTARG ;;
    w) warmup=$OPTARG ;;
    i) interval=$OPTARG ;;
    b) dyeprep=$OPTARG ;;
    *) sed -n '2,20p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ "${1:-}" = "--" ] && shift
[ -x "$dyeprep" ] || { echo "idle_cost: $dyeprep is not built (scripts/build)" >&2; exit 1; }

root=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap cleanup EXIT

"$dyeprep" --root "$root/c" demo-install >/dev/null
if [ "${mode[0]}" = --simulate ] && [ -z "${DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
"$dyeprep" --root "$root/c" "${mode[@]}" "$@" >"$root/out" 2>&1 &
pid=$!
tck=$(getconf CLK_TCK)

# CPU time of every thread: "TID NAME NANOSECONDS RUNS" lines (RUNS: how
# often the thread was put on a CPU; 0 when only clock ticks are known).
thread_cpu() {
  local t
  for t in /proc/"$pid"/task/*; do
    [ -r "$t/stat" ] || continue
    # The name stands in parentheses and may hold blanks: cut after the last ")".
    local stat name rest sched
    stat=$(cat "$t/stat" 2>/dev/null) || continue
    name=${stat#*(}; name=${name%)*}
    if sched=$(cat "$t/schedstat" 2>/dev/null) && [ -n "$sched" ]; then
      set -- $sched
      echo "${t##*/} ${name// /_} $1 $3"
    else
      rest=${stat##*) }
      # Fields after the name: state(3) ... utime(14) stime(15), so 12 and 13 here.
      set -- $rest
      echo "${t##*/} ${name// /_} $(( (${12} + ${13}) * 1000000000 / tck )) 0"
    fi
  done
}
rss_kib() { awk '/^VmRSS:/ {print $2}' /proc/"$pid"/status 2>/dev/null || echo 0; }
uptime_s() { awk '{print $1}' /proc/uptime; }

sleep "$warmup"
kill -0 "$pid" 2>/dev/null || { echo "idle_cost: dyeprep ended during the warm-up:"; cat "$root/out"; exit 1; }
before=$(thread_cpu)
t0=$(uptime_s)
echo "dyeprep ${mode[*]} $*: pid $pid, warm-up $warmup s, measuring $duration s"
echo "resident memory (KiB) every $interval s:"
samples=()
elapsed=0
while [ "$elapsed" -lt "$duration" ]; do
  rss=$(rss_kib)
  samples+=("$rss")
  printf '  t=%4d s  %s\n' "$elapsed" "$rss"
  step=$interval
  [ $((elapsed + step)) -gt "$duration" ] && step=$((duration - elapsed))
  sleep "$step"
  elapsed=$((elapsed + step))
done
samples+=("$(rss_kib)")
printf '  t=%4d s  %s\n' "$elapsed" "${samples[-1]}"
after=$(thread_cpu)
t1=$(uptime_s)

echo "CPU in steady state ($(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f", b - a}') s):"
join <(sort <<<"$before") <(sort <<<"$after") | while read -r tid name b br _ a ar; do
  awk -v tid="$tid" -v name="$name" -v b="$b" -v a="$a" -v br="$br" -v ar="$ar" -v t0="$t0" -v t1="$t1" -v pid="$pid" 'BEGIN {
    role = (tid == pid) ? "main thread" : (name == "dyeprep-sim" ? "simulator (PLC)" : "other thread")
    printf "  %-16s tid %-7s %-16s %9.1f ms  %6.3f %% of one core  %6.1f runs/s\n", role, tid, name, (a - b) / 1e6,
           100 * (a - b) / 1e9 / (t1 - t0), (ar - br) / (t1 - t0)
  }'
done
printf '%s\n' "${samples[@]}" | awk '
  NR == 1 {first = $1; min = $1; max = $1}
  {last = $1; if ($1 < min) min = $1; if ($1 > max) max = $1}
  END {printf "resident memory: first %d KiB, last %d KiB, min %d, max %d, change %+d KiB\n", first, last, min, max, last - first}'
