#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what lands there, and builds and runs the
# examples against it.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/examples_check.sh"
begin_check "$@"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"

for file in bin/ferrymate lib/libquarvel.so lib/cmake/quarvel/quarvelConfig.cmake \
            lib/cmake/quarvel/quarvelTargets.cmake lib/pkgconfig/quarvel.pc \
            include/quarvel/library/disk/Bo_disk.h include/quarvel/library/text/Bo_chn1.h \
            include/quarvel/language/ModuleLangue.h include/quarvel/platform/core/Types.h \
            include/quarvel/library/geometry/Bo_gdi.h include/quarvel/library/imaging/Cimgman2.h \
            include/quarvel/library/registry/Baseregistre.h \
            share/man/man1/ferrymate.1.gz; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
# The library under its soname, the development link pointing at it.
soname=$(objdump -p "$prefix/lib/libquarvel.so" | awk '/SONAME/ {print $2}')
[ -n "$soname" ] && [ -f "$prefix/lib/$soname" ] || fail "no library file under its soname '$soname'"
# Nothing private: no internal header, no test seam, no source of the program.
private=$(cd "$prefix/include" && find . -path '*/internal/*' -o -path './quarvel/tests/*' \
          -o -path './quarvel/transfer/*' -o -name '*.cpp')
[ -z "$private" ] || fail "private files installed: $private"
# Every installed header compiles on its own with the installed include path.
for header in $(cd "$prefix/include/quarvel" && find . -name '*.h' | sort); do
  echo "#include \"${header#./}\"" | g++ -std=c++20 -fsyntax-only -I"$prefix/include/quarvel" -x c++ - ||
    fail "$header does not compile on its own"
done

# The installed program finds the installed library by itself.
version=$(env -u LD_LIBRARY_PATH "$prefix/bin/ferrymate" --version) || fail "ferrymate --version"
[[ "$version" == "ferrymate "* ]] || fail "ferrymate --version printed '$version'"

build_and_run_examples "$source_dir" "$prefix" "$work"
echo "install tree and examples: ok"
