#!/usr/bin/env bash
# The access code commands of the dyeprep executable, end to end on a scratch
# root: a new code replaces the default, the other codes and keys stay, the
# settings file holds hashes only, and refusals change nothing.
set -u
dyeprep="$1"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
settings="$root/kortexe/QXDAT/dyeprep.toml"

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# expect_rc RC INPUT COMMAND...: the command, given INPUT on standard input, exits with RC.
expect_rc() {
  local want=$1 input=$2; shift 2
  printf '%s' "$input" | "$@" >"$root/out" 2>"$root/err"
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "exit $rc, not $want: $* ($(cat "$root/err"))"
}
no_secret_in() {  # no_secret_in FILE TEXT...: FILE holds none of the texts
  local f=$1; shift
  for t in "$@"; do
    ! grep -qF -- "$t" "$f" || fail "$f holds '$t'"
  done
}

# A new installation takes the built-in codes.
expect_rc 0 $'5820396147*\n' "$dyeprep" --root "$root" access check settings
expect_rc 1 $'5820396147\n' "$dyeprep" --root "$root" access check settings
expect_rc 0 $'8061739258\n' "$dyeprep" --root "$root" access check balance_calibration
[ ! -e "$settings" ] || fail "a check created the settings file"

# A file an engineer wrote: its keys and comments survive a new code.
mkdir -p "$root/kortexe/QXDAT"
cat >"$settings" <<'TOML'
# settings of this station
[programs]
recipe_entry = 'c:\kortexe\qxkort.exe P'  # the recipe program

[access]
shortcuts = false
TOML
expect_rc 0 $'Blue-Lab 7\n' "$dyeprep" --root "$root" access set settings
no_secret_in "$root/out" 'Blue-Lab 7' '$argon2id$'
no_secret_in "$root/err" 'Blue-Lab 7' '$argon2id$'
expect_rc 0 $'Blue-Lab 7\n' "$dyeprep" --root "$root" access check settings
expect_rc 1 $'5820396147*\n' "$dyeprep" --root "$root" access check settings
expect_rc 1 $'Blue-Lab\n' "$dyeprep" --root "$root" access check settings
expect_rc 0 $'8061739258\n' "$dyeprep" --root "$root" access check balance_calibration
expect_rc 0 $'27485029174\n' "$dyeprep" --root "$root" access check balance_coefficients
no_secret_in "$settings" 'Blue-Lab 7' 'Blue-Lab'
grep -q '^settings = "\$argon2id\$' "$settings" || fail "no hash of the settings code in the file"
grep -qF "# settings of this station" "$settings" || fail "the file's comment is lost"
grep -qF "recipe_entry = 'c:\\kortexe\\qxkort.exe P'" "$settings" || fail "the recipe program's key is lost"

# A second code; a line without its line end is read as well.
expect_rc 0 '31-Oct' "$dyeprep" --root "$root" access set balance_calibration
expect_rc 0 '31-Oct' "$dyeprep" --root "$root" access check balance_calibration
expect_rc 1 $'8061739258\n' "$dyeprep" --root "$root" access check balance_calibration
expect_rc 0 $'Blue-Lab 7\n' "$dyeprep" --root "$root" access check settings
no_secret_in "$settings" '31-Oct'

# Shortcuts.
expect_rc 0 '' "$dyeprep" --root "$root" access shortcuts on
grep -q '^shortcuts = true' "$settings" || fail "shortcuts are not on"
expect_rc 0 '' "$dyeprep" --root "$root" access shortcuts off
grep -q '^shortcuts = false' "$settings" || fail "shortcuts are not off"
[ "$(grep -c '^shortcuts' "$settings")" -eq 1 ] || fail "the shortcuts key is written twice"

# Refusals leave the file as it was.
before=$(md5sum "$settings")
expect_rc 2 '' "$dyeprep" --root "$root" access set settings
expect_rc 2 $'\n' "$dyeprep" --root "$root" access set settings
expect_rc 2 $' padded\n' "$dyeprep" --root "$root" access set settings
expect_rc 2 $'tab\there\n' "$dyeprep" --root "$root" access set settings
expect_rc 2 $'x\n' "$dyeprep" --root "$root" access set colour
expect_rc 2 '' "$dyeprep" --root "$root" access shortcuts maybe
expect_rc 1 $'\n' "$dyeprep" --root "$root" access check settings
[ "$before" = "$(md5sum "$settings")" ] || fail "a refused command changed the settings file"

# A damaged file is not overwritten.
printf '[access\nsettings = 1\n' >"$settings"
before=$(md5sum "$settings")
expect_rc 1 $'Other 9\n' "$dyeprep" --root "$root" access set settings
[ "$before" = "$(md5sum "$settings")" ] || fail "a damaged settings file was overwritten"

# A valid file with a line of 50,000 blanks before a comment: the code is
# stored and the line is kept.
printf '[programs]\n%*s# comment\n' 50000 '' >"$settings"
expect_rc 0 $'Long 5\n' "$dyeprep" --root "$root" access set settings
expect_rc 0 $'Long 5\n' "$dyeprep" --root "$root" access check settings
grep -qxF "$(printf '%*s# comment' 50000 '')" "$settings" || fail "the line of blanks was not kept"

# A root with no settings file: the file is made with the [access] table.
other=$(mktemp -d)
expect_rc 0 $'Green 3\n' "$dyeprep" --root "$other" access set balance_coefficients
expect_rc 0 $'Green 3\n' "$dyeprep" --root "$other" access check balance_coefficients
expect_rc 0 $'5820396147*\n' "$dyeprep" --root "$other" access check settings
no_secret_in "$other/kortexe/QXDAT/dyeprep.toml" 'Green 3'
rm -rf "$other"

[ "$failures" -eq 0 ] && echo "access commands: all passed"
exit $((failures > 0))
