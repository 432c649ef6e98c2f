#!/usr/bin/env bash
# Enumerating a tree of 100,000 files and folders through the platform layer, against find.
source "$(dirname "$0")/lib.sh"
TREE="${BENCH_TMP:-/tmp}/quarvel-bench-enumerate"
make_tree "$TREE" 100000
ours=$(best_seconds "$BENCH_BUILD/bench/enumerate_tree" "$TREE")
reference=$(best_seconds sh -c "find '$TREE' | wc -l")
compare "enumerate 100k tree vs find | wc -l" 1.2 "$ours" "$reference"
rm -rf "$TREE"
