#!/usr/bin/env bash
# The Debian package end to end: built with cpack from the build tree,
# checked for its files and dependencies, unpacked into a scratch folder and
# run from there, with nothing of the source or build tree in reach of its
# environment: the version, the scenario files given (copied beside it) and a
# short headless run on the simulated machine, which finds the built-in
# captions written; lintian, where it is installed, finds no error; nothing
# is left in the temporary folder.
# Arguments: BUILD_DIR VERSION gui|nogui SCENARIO... ("gui" when the build has
# the front-end: then the windowed program runs too, on Qt's offscreen
# platform, and leaves screenshots).
# Exit 77 (skipped) when the Debian packaging tools are missing.
set -u
build=$1 version=$2 gui=$3
shift 3

for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/deps installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The package, from the build tree as it is.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
deb=$(find "$work/out" -maxdepth 1 -name "dyeprep_${version}_*.deb")
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  ls -l "$work/out"
  echo "FAIL: no dyeprep_${version}_*.deb"
  exit 1
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Its control fields.
dpkg-deb -I "$deb" >"$work/info" || fail "dpkg-deb -I"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = dyeprep ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
depends=$(field Depends)
echo "depends: $depends"
wanted=(libsodium libsqlite3 libspdlog libc6 libstdc++6 "fonts-wqy-microhei | fonts-noto-cjk")
[ "$gui" = gui ] && wanted+=(libqt6widgets6 libqt6gui6 libqt6core6)
for want in "${wanted[@]}"; do
  case "$depends" in *"$want"*) ;; *) fail "Depends lacks $want" ;; esac
done
field Description | grep -q dialout || fail "the description says nothing of the group dialout"
grep -q dialout "$work/info" || fail "no note on dialout in the control files"

# Its files.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for want in /usr/bin/dyeprep /usr/share/applications/dyeprep.desktop \
            /usr/share/icons/hicolor/scalable/apps/dyeprep.svg /usr/share/icons/hicolor/48x48/apps/dyeprep.png \
            /usr/share/man/man1/dyeprep.1.gz /usr/share/doc/dyeprep/README.Debian \
            /usr/share/doc/dyeprep/scenario-files.md /usr/share/doc/dyeprep/copyright \
            /usr/share/doc/dyeprep/changelog.gz; do
  grep -qx -- "$want" "$work/files" || fail "the package lacks $want"
done
unexpected=$(grep -v -e '^/usr/bin/' -e '^/usr/share/' -e '/$' "$work/files")
[ -z "$unexpected" ] || fail "files outside /usr/bin and /usr/share: $unexpected"

case "$(field Maintainer)" in
  *@localhost*|"") fail "Maintainer: '$(field Maintainer)' reaches nobody" ;;
esac
# Debian's own checks, where lintian is installed: no error.
if command -v lintian >/dev/null; then
  lintian -I -E "$deb" >"$work/lintian" 2>&1
  sed 's/^/lintian: /' "$work/lintian"
  grep -q '^E:' "$work/lintian" && fail "lintian finds errors"
else
  echo "lintian is not installed: the package's Debian checks were not run"
fi

# Unpacked into a scratch root.
root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
bin="$root/usr/bin/dyeprep"
[ -x "$bin" ] || { echo "FAIL: no executable at /usr/bin/dyeprep"; exit 1; }
file -b "$bin" | grep -q "not stripped" && fail "the executable is not stripped"
if command -v readelf >/dev/null && readelf -d "$bin" 2>/dev/null | grep -Eq 'R(UN)?PATH'; then
  fail "the executable keeps a library path: $(readelf -d "$bin" | grep -E 'R(UN)?PATH')"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/dyeprep.desktop" || fail "desktop entry"
fi
grep -q '^Exec=dyeprep' "$root/usr/share/applications/dyeprep.desktop" || fail "desktop entry: Exec"
gzip -t "$root/usr/share/man/man1/dyeprep.1.gz" || fail "manual page: gzip"
zcat "$root/usr/share/doc/dyeprep/changelog.gz" | head -n 1 | grep -q "^dyeprep ($version) " ||
  fail "the changelog's first entry is not version $version"

# The installed program, in an environment of its own: a home and a
# temporary folder in the scratch folder, the system's PATH, no runtime
# folder (as a service shell has none), run from the scratch folder.
home="$work/home"
tmp="$work/tmp"
mkdir -p "$home" "$tmp"
installed() {
  (cd "$work" && env -i HOME="$home" TMPDIR="$tmp" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
     "$bin" "$@")
}

out=$(installed --version 2>&1)
[ "$out" = "dyeprep $version" ] || fail "--version prints '$out', not 'dyeprep $version'"

for scenario in "$@"; do
  # The scenario in a folder of its own beside the fixtures it may copy from
  # (../fixtures/NAME), as in the source tree.
  name=$(basename "$scenario")
  folder=$(basename "$(dirname "$scenario")")
  fixtures="$(dirname "$(dirname "$scenario")")/fixtures"
  mkdir -p "$work/$folder"
  cp "$scenario" "$work/$folder/$name"
  [ -d "$fixtures" ] && [ ! -d "$work/fixtures" ] && cp -r "$fixtures" "$work/fixtures"
  installed script "$work/$folder/$name" --root "$work/c-$name" >"$work/scenario.out" 2>&1
  rc=$?
  last=$(tail -n 1 "$work/scenario.out")
  if [ $rc -ne 0 ] || ! [[ "$last" =~ ^[0-9]+\ passed,\ 0\ failed$ ]]; then
    cat "$work/scenario.out"
    fail "scenario $name from the installed program: exit $rc, '$last'"
  else
    echo "scenario $name: $last"
  fi
done

# A short headless run in real time on the simulated machine behind a
# pseudo-terminal, on the default root below the scratch home.
installed --headless --simulate --seconds 2 >"$work/headless.out" 2>&1
rc=$?
[ $rc -eq 0 ] || { cat "$work/headless.out"; fail "headless run: exit $rc"; }
[ -d "$home/.local/share/dyeprep/root" ] || fail "the headless run made no installation below the home"
if ! grep -rqs "PLC link on serial port" "$home/.local/share/dyeprep/root"; then
  cat "$work/headless.out"
  fail "the headless run logged no PLC link"
fi
# A fresh installation starts with captions: the built-in ones were written
# as its caption files, and the log says where.
for language in 1 2; do
  [ -n "$(find "$home/.local/share/dyeprep/root" -ipath "*/kortexe/vbpp/adccm$language.qx" -size +0)" ] ||
    fail "the first start wrote no caption file of language $language"
done
grep -rqs "wrote the built-in captions" "$home/.local/share/dyeprep/root" || fail "the log says nothing of the captions"
grep -q "<確認>" "$work/headless.out" || fail "the main window's buttons have no captions: $(grep -m1 '<' "$work/headless.out")"

# The windowed program, on the offscreen platform, for two seconds.
if [ "$gui" = gui ]; then
  installed --root "$work/c-windows" --simulate --seconds 2 --shots "$work/shots" >"$work/windows.out" 2>&1
  rc=$?
  [ $rc -eq 0 ] || { cat "$work/windows.out"; fail "windowed run: exit $rc"; }
  [ -s "$work/shots/QXADWb.png" ] || fail "the windowed run left no screenshot of the main window: $(ls "$work/shots" 2>&1)"
fi
[ -z "$(ls -A "$tmp")" ] || fail "the installed program left in the temporary folder: $(ls -A "$tmp")"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "package test passed"
