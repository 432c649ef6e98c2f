#!/usr/bin/env bash
# Crash test of KITS: a tree of some thousands of files is moved across file systems while the
# program is killed with SIGKILL at random moments, run after run; after every kill each
# original file must exist, complete and unchanged (same SHA-256), at its source or at its
# destination. A last run without a kill must then finish the transfer.
#   crash_kits.sh FERRYMATE [RUNS] [FILES]
set -euo pipefail
FERRYMATE="${1:?path of ferrymate}"
RUNS="${2:-10}"
FILES="${3:-5000}"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/quarvel-crash-XXXXXX")"
# The home (and so the shared data folder) on another file system when there is one, so every
# move is a copy followed by a delete: the path where data can be lost.
if [ -d /dev/shm ] && [ "$(stat -c %d /dev/shm)" != "$(stat -c %d "$WORK")" ]; then
  HOME_DIR="$(mktemp -d /dev/shm/quarvel-crash-home-XXXXXX)"
  ACROSS="across file systems"
else
  HOME_DIR="$WORK/home"
  mkdir -p "$HOME_DIR"
  ACROSS="on one file system"
fi
cleanup() { rm -rf "$WORK" "$HOME_DIR"; }
trap cleanup EXIT

PROGRAM="$WORK/Velumo"
mkdir -p "$PROGRAM"
cp "$FERRYMATE" "$PROGRAM/ferrymate"
export HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share"
export XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
SHARED="$HOME_DIR/Public/Velumo"

# Kits of 50 files in subfolders, sizes from a few bytes to 200 KiB; a manifest of digests.
python3 - "$PROGRAM" "$FILES" "$WORK/manifest" <<'PY'
import hashlib, os, random, sys
program, total, manifest = sys.argv[1], int(sys.argv[2]), sys.argv[3]
random.seed(7)
with open(manifest, "w") as out:
    for i in range(total):
        rel = os.path.join("KIT %03d" % (i // 50), "sub%d" % (i % 3), "file%05d.png" % i)
        path = os.path.join(program, "Gabarits", rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        size = random.choice([16, 900, 4096, 30000, 200000])
        data = os.urandom(size)
        with open(path, "wb") as f:
            f.write(data)
        out.write(hashlib.sha256(data).hexdigest() + "\t" + rel + "\n")
PY

# Every original file complete at its source or its destination; prints a summary line.
verify() {
  python3 - "$PROGRAM/Gabarits" "$SHARED/Gabarits et Masques/Gabarits" "$WORK/manifest" <<'PY'
import hashlib, os, sys
source, destination, manifest = sys.argv[1:4]
def digest(path):
    try:
        with open(path, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest()
    except OSError:
        return None
lost, at_source, at_destination = [], 0, 0
for line in open(manifest):
    want, rel = line.rstrip("\n").split("\t")
    if digest(os.path.join(destination, rel)) == want:
        at_destination += 1
    elif digest(os.path.join(source, rel)) == want:
        at_source += 1
    else:
        lost.append(rel)
leftovers = 0
for folder, _, names in os.walk(destination):
    leftovers += sum(1 for n in names if ".part-" in n)
print("%d at the destination, %d at the source, %d lost, %d unfinished temporary files"
      % (at_destination, at_source, len(lost), leftovers))
for rel in lost[:10]:
    print("LOST " + rel)
sys.exit(1 if lost else 0)
PY
}

# Puts the kits back when a run has moved everything, so the next run has work again.
reset_when_done() {
  case "$1" in
    "$(wc -l <"$WORK/manifest") at the destination"*)
      mkdir -p "$PROGRAM/Gabarits"
      cp -a "$SHARED/Gabarits et Masques/Gabarits/." "$PROGRAM/Gabarits/"
      rm -rf "$SHARED/Gabarits et Masques" ;;
  esac
}

# One whole run first: kills then land between 35% and 95% of its length, past the start-up.
start=$(date +%s.%N)
"$PROGRAM/ferrymate" KITS >/dev/null 2>&1
length=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN {printf "%.3f", b - a}')
summary="$(verify)" || { echo "whole run: $summary"; exit 1; }
reset_when_done "$summary"

kills=0
for run in $(seq "$RUNS"); do
  "$PROGRAM/ferrymate" KITS >/dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v r="$RANDOM" -v t="$length" 'BEGIN { printf "%.3f", t * (0.35 + (r % 600) / 1000.0) }')"
  # Only a kill that meets the program still at work counts (a finished one is a zombie).
  state="$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || true)"
  if [ -n "$state" ] && [ "$state" != "Z" ] && kill -9 "$pid" 2>/dev/null; then
    kills=$((kills + 1))
  fi
  wait "$pid" 2>/dev/null || true
  summary="$(verify)" || { echo "run $run: $summary"; exit 1; }
  echo "run $run: $summary"
  reset_when_done "$summary"
done
"$PROGRAM/ferrymate" KITS >/dev/null 2>&1
summary="$(verify)"
echo "final run: $summary"
files=$(wc -l <"$WORK/manifest")
case "$summary" in
  "$files at the destination, 0 at the source, 0 lost"*) ;;
  *) echo "FAIL: the last run did not finish the transfer"; exit 1 ;;
esac
echo "crash test $ACROSS: $kills kills survived, $files files checked after each of $RUNS runs"
