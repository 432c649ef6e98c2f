#!/usr/bin/env bash
# Builds the reference of the installed API and fails on any Doxygen warning.
#   reference_test.sh BUILD_DIR
set -euo pipefail
build=$1
cmake --build "$build" --target doc >/dev/null
log="$build/doc/warnings.log"
[ -f "$build/doc/html/index.html" ] || { echo "FAIL: no reference made" >&2; exit 1; }
if [ -s "$log" ]; then
  echo "FAIL: $(wc -l <"$log") warnings in the reference:" >&2
  cat "$log" >&2
  exit 1
fi
echo "reference: no warning"
