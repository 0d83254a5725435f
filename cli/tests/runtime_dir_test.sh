#!/usr/bin/env bash
# The windowed program in a session without XDG_RUNTIME_DIR (a service shell,
# a container): it makes a private runtime folder for Qt in the temporary
# folder (TMPDIR), only for itself (mode 0700), and leaves nothing there when
# it ends, by its time limit or by a signal. A session that has its own
# runtime folder keeps it, and nothing is made in the temporary folder.
# Arguments: the executable, and "gui" when it was built with its windows.
set -u
dyeprep="$1"
[ "${2:-nogui}" = gui ] || { echo "built without windows: nothing to check"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export QT_QPA_PLATFORM=offscreen
tmp="$scratch/tmp"
mkdir -p "$tmp"
left() { find "$tmp" -mindepth 1 -printf '%P\n'; }

# Starts the windowed program without XDG_RUNTIME_DIR (arguments after the
# root); its pid in $pid.
start() {
  local dir="$scratch/$1"; shift
  mkdir -p "$dir"
  env -u XDG_RUNTIME_DIR TMPDIR="$tmp" "$dyeprep" --root "$dir" "$@" >"$dir.out" 2>&1 &
  pid=$!
}

# While it runs: one folder, the program's own.
start c1 --seconds 3
for _ in $(seq 50); do [ -n "$(left)" ] && break; sleep 0.1; done
made=$(left)
case "$made" in
  dyeprep-runtime-??????) ;;
  *) fail "while running, the temporary folder holds: '$made'" ;;
esac
if [ -n "$made" ]; then
  [ "$(stat -c '%a %u' "$tmp/$made")" = "700 $(id -u)" ] ||
    fail "the runtime folder is $(stat -c '%a, owner %u' "$tmp/$made"), not 700 and ours"
fi
wait "$pid" || fail "--seconds 3 exited $?: $(tail -3 "$scratch/c1.out")"
[ -z "$(left)" ] || fail "--seconds 3 left: $(left)"

# Ended by a signal.
for sig in TERM INT; do
  start "c-$sig"
  for _ in $(seq 50); do [ -n "$(left)" ] && break; sleep 0.1; done
  sleep 0.5
  kill -"$sig" "$pid"
  wait "$pid" || fail "SIG$sig: exit $?"
  [ -z "$(left)" ] || fail "SIG$sig left: $(left)"
done

# A session with its own runtime folder: that one is used and kept.
own="$scratch/run"
mkdir -m 700 "$own"
XDG_RUNTIME_DIR="$own" TMPDIR="$tmp" "$dyeprep" --root "$scratch/c2" --seconds 1 >"$scratch/c2.out" 2>&1 ||
  fail "with XDG_RUNTIME_DIR: exit $?"
[ -d "$own" ] || fail "the session's own runtime folder was removed"
[ -z "$(left)" ] || fail "with XDG_RUNTIME_DIR set, the temporary folder got: $(left)"

[ "$failures" -eq 0 ] && echo "runtime folder: all passed"
exit $((failures > 0))
