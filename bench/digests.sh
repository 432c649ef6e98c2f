#!/usr/bin/env bash
# Times Md5FromFile on a 1 GiB file against md5sum, and CompareMd5LocalAndStore over a tree of
# 10,000 small files against find + md5sum, on the same data, warm in the page cache. Prints
# both times and their ratio (ours / theirs: lower is better; targets 1.1 and 1.0).
# Usage: bench/digests.sh [work folder, default /tmp]; the data are deleted at the end.
source "$(dirname "$0")/lib.sh"
BENCH="$BENCH_BUILD/bench/digests"
[ -x "$BENCH" ] || { echo "Build first (scripts/build): $BENCH is missing" >&2; exit 1; }

WORK="$(mktemp -d "${1:-/tmp}/quarvel-bench-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
FILE="$WORK/big.bin"
TREE="$WORK/tree"
RUNS="${BENCH_RUNS:-5}"

echo "Preparing data in $WORK"
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$FILE"
for folder in $(seq -w 0 99); do
  mkdir -p "$TREE/d$folder"
  head -c $((100 * 4096)) /dev/urandom |
    split -b 4096 -d -a 3 --additional-suffix=.jpg - "$TREE/d$folder/f"
done
cat "$FILE" >/dev/null
find "$TREE" -type f -exec cat {} + >/dev/null

wall_ms() { awk -v s="$(wall_seconds "$@")" 'BEGIN {printf "%d", s * 1000}'; }

# Real time per iteration in milliseconds of one benchmark of ours, in a fresh process.
ours_ms() {
  QUARVEL_BENCH_FILE="$FILE" QUARVEL_BENCH_TREE="$TREE" \
    "$BENCH" --benchmark_format=csv --benchmark_filter="$1" 2>/dev/null |
    awk -F, 'index($1, "\"BM_") == 1 { print $3 }'
}

min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }

# Both sides in turn, so that the load of other programs falls on both alike; the best of
# $RUNS runs of each.
md5sum_ms="" file_ms="" find_ms="" tree_ms=""
for _ in $(seq $RUNS); do
  md5sum_ms=$(min "$md5sum_ms" "$(wall_ms md5sum "$FILE")")
  file_ms=$(min "$file_ms" "$(ours_ms BM_Md5FromFile)")
  find_ms=$(min "$find_ms" "$(wall_ms find "$TREE" -type f -exec md5sum {} +)")
  tree_ms=$(min "$tree_ms" "$(ours_ms BM_CompareMd5LocalAndStore)")
done
memory=$("$BENCH" --benchmark_format=csv --benchmark_filter=BM_Md5Memory 2>/dev/null |
  awk -F, 'index($1, "\"BM_") == 1 { printf "%.0f", $6 / 1048576 }')

printf 'MD5 in memory (libcrypto):           %s MiB/s\n' "$memory"
ms_to_s() { awk -v a="$1" 'BEGIN {printf "%.6f", a / 1000}'; }
compare "Md5FromFile, 1 GiB vs md5sum" 1.1 "$(ms_to_s "$file_ms")" "$(ms_to_s "$md5sum_ms")"
compare "CompareMd5LocalAndStore, 10000 files vs find + md5sum" 1.0 \
  "$(ms_to_s "$tree_ms")" "$(ms_to_s "$find_ms")"
