#!/usr/bin/env bash
# Times the folder walks of the disk utilities against the standard tools on one generated tree
# of about 100,000 files in nested folders, in one run, and prints the ratios:
#   CountFileAndDirInDirectory  vs  find TREE | wc -l      (target 1.2)
#   SizeOfDirectory             vs  du -sb TREE            (target 1.2)
#   CopyDirectory (copy)        vs  cp -r TREE COPY        (target 1.3)
# Each figure is the best of three warm runs. Usage: bench/disk_walks.sh [BUILD_DIR]
# (build first with scripts/build). Not part of the test suite.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
TOOL="$BUILD_DIR/bench/disk_walks"
[ -x "$TOOL" ] || { echo "build first: $TOOL is missing" >&2; exit 1; }

WORK="$(mktemp -d "${TMPDIR:-/tmp}/quarvel-bench-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
TREE="$WORK/tree"

# 10 x 10 x 10 folders, 100 small files in each leaf: 100,000 files, 1,110 folders.
python3 - "$TREE" <<'PY'
import os, sys
tree = sys.argv[1]
for a in range(10):
    for b in range(10):
        for c in range(10):
            leaf = os.path.join(tree, f"kit {a}", f"set {b}", f"page {c}")
            os.makedirs(leaf)
            for f in range(100):
                with open(os.path.join(leaf, f"image {f:03}.jpg"), "wb") as out:
                    out.write(b"x" * (100 + f))
PY

# best_of_three COMMAND...: prints the shortest wall time in seconds.
best_of_three() {
  local best=""
  for _ in 1 2 3; do
    local start end elapsed
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    elapsed=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$elapsed < $best" | bc -l)" = 1 ]; then best=$elapsed; fi
  done
  echo "$best"
}

copy_ours() { rm -rf "$WORK/ours"; "$TOOL" copy "$TREE" "$WORK/ours"; }
copy_cp() { rm -rf "$WORK/cp"; cp -r "$TREE" "$WORK/cp"; }
count_find() { find "$TREE" | wc -l; }

find "$TREE" > /dev/null  # warm the caches
echo "tree: $(find "$TREE" -type f | wc -l) files, $(find "$TREE" -type d | wc -l) folders"
echo "check: count $("$TOOL" count "$TREE") (find: $(( $(count_find) - 1 ))), size $("$TOOL" size "$TREE") (du -sb counts folders too: $(du -sb "$TREE" | cut -f1))"

report() {
  local name=$1 ours=$2 theirs=$3 target=$4
  printf '%-28s %8.3f s  %-14s %8.3f s  ratio %5.2f  (target %s)\n' "$name" "$ours" \
    "$5" "$theirs" "$(echo "$ours / $theirs" | bc -l)" "$target"
}
report CountFileAndDirInDirectory "$(best_of_three "$TOOL" count "$TREE")" \
  "$(best_of_three count_find)" 1.2 "find | wc -l"
report SizeOfDirectory "$(best_of_three "$TOOL" size "$TREE")" \
  "$(best_of_three du -sb "$TREE")" 1.2 "du -sb"
report "CopyDirectory (copy)" "$(best_of_three copy_ours)" "$(best_of_three copy_cp)" 1.3 "cp -r"
