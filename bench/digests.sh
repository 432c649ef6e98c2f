#!/usr/bin/env bash
# Times Md5FromFile on a 1 GiB file against md5sum, and CompareMd5LocalAndStore over a tree of
# 10,000 small files against find + md5sum, on the same data, warm in the page cache. Prints
# both times and their ratio (ours / theirs: lower is better; targets 1.1 and 1.0).
# Usage: bench/digests.sh [work folder, default /tmp]; the data are deleted at the end.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
BENCH="$BUILD_DIR/bench/digests"
[ -x "$BENCH" ] || { echo "Build first (scripts/build): $BENCH is missing" >&2; exit 1; }

WORK="$(mktemp -d "${1:-/tmp}/quarvel-bench-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
FILE="$WORK/big.bin"
TREE="$WORK/tree"
RUNS=3

echo "Preparing data in $WORK"
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$FILE"
for folder in $(seq -w 0 99); do
  mkdir -p "$TREE/d$folder"
  head -c $((100 * 4096)) /dev/urandom |
    split -b 4096 -d -a 3 --additional-suffix=.jpg - "$TREE/d$folder/f"
done
cat "$FILE" >/dev/null
find "$TREE" -type f -exec cat {} + >/dev/null

# Best wall time in milliseconds of $RUNS runs of a command.
best_ms() {
  local best=""
  for _ in $(seq $RUNS); do
    local start end elapsed
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    elapsed=$(((end - start) / 1000000))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  echo "$best"
}

md5sum_ms=$(best_ms md5sum "$FILE")
find_ms=$(best_ms find "$TREE" -type f -exec md5sum {} +)

# Real time per iteration (milliseconds) of each benchmark, the best of $RUNS repetitions, from
# the CSV report.
report=$(QUARVEL_BENCH_FILE="$FILE" QUARVEL_BENCH_TREE="$TREE" \
  "$BENCH" --benchmark_format=csv --benchmark_repetitions=$RUNS 2>/dev/null)
ours() {
  echo "$report" | awk -F, -v name="\"$1\"" '
    $1 == name && (best == "" || $3 + 0 < best + 0) { best = $3 }
    END { print best }'
}
file_ms=$(ours BM_Md5FromFile/iterations:3/real_time)
tree_ms=$(ours BM_CompareMd5LocalAndStore/iterations:5/real_time)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
memory=$(echo "$report" | awk -F, '
  $1 == "\"BM_Md5Memory\"" && $6 + 0 > best + 0 { best = $6 }
  END { printf "%.0f", best / 1048576 }')

printf 'MD5 in memory (libcrypto):           %s MiB/s\n' "$memory"
printf 'Md5FromFile, 1 GiB:                  %8.1f ms   md5sum: %6d ms   ratio %.2f (target <= 1.1)\n' \
  "$file_ms" "$md5sum_ms" "$(ratio "$file_ms" "$md5sum_ms")"
printf 'CompareMd5LocalAndStore, 10000 files: %7.1f ms   find + md5sum: %d ms   ratio %.2f (target <= 1.0)\n' \
  "$tree_ms" "$find_ms" "$(ratio "$tree_ms" "$find_ms")"
