# Shared helpers of the benchmark scripts.
set -euo pipefail
BENCH_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BENCH_BUILD="${QUARVEL_BUILD_DIR:-$BENCH_ROOT/build}"
BENCH_RUNS="${BENCH_RUNS:-5}"

# Builds a tree of about $2 files below $1: folders of 100 files, 10 folders per level.
make_tree() {
  local root="$1" files="$2"
  rm -rf "$root"
  mkdir -p "$root"
  python3 - "$root" "$files" <<'PY'
import os, sys
root, total = sys.argv[1], int(sys.argv[2])
made = 0
folder = 0
while made < total:
    path = os.path.join(root, "d%d" % (folder % 10), "e%d" % (folder // 10 % 10), "f%d" % folder)
    os.makedirs(path, exist_ok=True)
    for i in range(min(100, total - made)):
        with open(os.path.join(path, "file%03d.dat" % i), "wb") as out:
            out.write(os.urandom(64 + (i * 37) % 2048))
    made += 100
    folder += 1
PY
}

# Wall time in seconds of one run of a command (its output discarded).
wall_seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN {printf "%.6f", b - a}'
}

# Shortest wall time in seconds of a command over BENCH_RUNS runs, after one warm-up run.
best_seconds() {
  "$@" >/dev/null 2>&1 || true
  local best="" elapsed
  for _ in $(seq "$BENCH_RUNS"); do
    elapsed=$(wall_seconds "$@")
    best=$(awk -v a="$best" -v b="$elapsed" 'BEGIN {print (a == "" || b + 0 < a + 0) ? b : a}')
  done
  echo "$best"
}

# Prints one comparison line: name, our median, the reference's median, the ratio, the target.
compare() {
  local name="$1" target="$2" ours="$3" reference="$4"
  local ratio
  ratio=$(awk -v a="$ours" -v b="$reference" 'BEGIN {printf "%.6f", a / b}')
  printf '%-55s ours %8.3fs  reference %8.3fs  ratio %5.2f  (target <= %s)\n' \
    "$name" "$ours" "$reference" "$ratio" "$target"
}
