#!/usr/bin/env bash
# Builds the Debian package from the build, checks its control data, unpacks it into a temporary
# root (what `apt-get install ./ferrymate_*.deb` would put on the machine), runs the program from
# there and builds and runs the examples against it. As root with apt, the install itself is
# simulated too, which resolves the computed dependencies against the machine's packages.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/examples_check.sh"
begin_check "$@"

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(find "$work/package" -maxdepth 1 -name 'ferrymate_*.deb' | head -n 1)
[ -n "$deb" ] || fail "no .deb made"

# Runtime dependencies are computed by dpkg-shlibdeps: Qt's widgets library must be among them.
depends=$(dpkg-deb --field "$deb" Depends)
[[ "$depends" == *libqt6widgets6* ]] || fail "Depends lacks Qt Widgets: '$depends'"
[[ "$depends" == *libc6* ]] || fail "Depends lacks libc6: '$depends'"

root="$work/root"
dpkg -x "$deb" "$root"
for file in usr/bin/ferrymate usr/share/man/man1/ferrymate.1.gz; do
  [ -e "$root/$file" ] || fail "$file is not in the package"
done
"$root/usr/bin/ferrymate" --version | grep -q '^ferrymate [0-9]' || fail "ferrymate --version"
help=$("$root/usr/bin/ferrymate" --help) || fail "ferrymate --help"
for word in KITS TEXTURES OLDTEXTURES ASSOCIATEVMA QUARVEL_DRIVES registry.ini "exit code"; do
  [[ "$help" == *"$word"* ]] || fail "ferrymate --help does not mention $word"
done
zcat "$root/usr/share/man/man1/ferrymate.1.gz" | grep -q '^\.TH FERRYMATE 1' || fail "man page"

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get cannot install the package"; }
fi

build_and_run_examples "$source_dir" "$root/usr" "$work"
echo "Debian package and examples: ok"
