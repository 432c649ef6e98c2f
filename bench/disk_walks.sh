#!/usr/bin/env bash
# Times the folder walks of the disk utilities against the standard tools on one generated tree
# of 100,000 files in nested folders, in one run, and prints the ratios:
#   CountFileAndDirInDirectory  vs  find TREE | wc -l      (target 1.2)
#   SizeOfDirectory             vs  du -sb TREE            (target 1.2)
#   CopyDirectory (copy)        vs  cp -r TREE COPY        (target 1.3)
# Build first (scripts/build). Not part of the test suite.
source "$(dirname "$0")/lib.sh"
TOOL="$BENCH_BUILD/bench/disk_walks"
[ -x "$TOOL" ] || { echo "build first: $TOOL is missing" >&2; exit 1; }
BENCH_RUNS="${BENCH_RUNS:-3}"

WORK="$(mktemp -d "${BENCH_TMP:-/tmp}/quarvel-bench-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
TREE="$WORK/tree"
make_tree "$TREE" 100000

copy_ours() { rm -rf "$WORK/ours"; "$TOOL" copy "$TREE" "$WORK/ours"; }
copy_cp() { rm -rf "$WORK/cp"; cp -r "$TREE" "$WORK/cp"; }
count_find() { find "$TREE" | wc -l; }

echo "tree: $(find "$TREE" -type f | wc -l) files, $(find "$TREE" -type d | wc -l) folders"
echo "check: count $("$TOOL" count "$TREE") (find: $(($(count_find) - 1)))"
compare "CountFileAndDirInDirectory vs find | wc -l" 1.2 \
  "$(best_seconds "$TOOL" count "$TREE")" "$(best_seconds count_find)"
compare "SizeOfDirectory vs du -sb" 1.2 \
  "$(best_seconds "$TOOL" size "$TREE")" "$(best_seconds du -sb "$TREE")"
compare "CopyDirectory (copy) vs cp -r" 1.3 "$(best_seconds copy_ours)" "$(best_seconds copy_cp)"
