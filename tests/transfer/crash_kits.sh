#!/usr/bin/env bash
# Crash test of KITS: a tree of some thousands of files is moved across file systems while the
# program is killed with SIGKILL at random moments, run after run; after every kill each
# original file must exist, complete and unchanged (same SHA-256), and each link with its
# target, at its source or at its destination. A last run without a kill must then finish the
# transfer. Names in Greek and Japanese, and names that are no UTF-8, are part of the tree.
#   crash_kits.sh FERRYMATE [RUNS] [FILES]
set -euo pipefail
source "$(dirname "$0")/crash_runs.sh"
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
start_session "$HOME_DIR"

# Kits of 50 files in subfolders, sizes from a few bytes to 200 KiB, some kit and file names in
# Greek, Japanese or bytes that are no UTF-8, and links in every kit (one to a folder outside,
# one to a file of the kit); a manifest of digests (files) and targets (links), paths in hex.
python3 - "$PROGRAM" "$FILES" "$WORK/manifest" <<'PY'
import hashlib, os, random, sys
program, total, manifest = os.fsencode(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
random.seed(7)
kit_names = ["KIT %03d", "KIT Ωμέγα %03d", "KIT 写真 %03d"]
outside = os.path.join(program, b"Ailleurs")
os.makedirs(outside, exist_ok=True)
with open(manifest, "w") as out:
    def record(kind, value, rel):
        out.write(kind + "\t" + value + "\t" + rel.hex() + "\n")
    for i in range(total):
        k = i // 50
        kit = (kit_names[k % 3] % k).encode() if k % 4 != 3 else b"KIT \xff\xfe %03d" % k
        name = [b"file%05d.png", "写真%05d.png".encode(), b"f\x80%05d.png"][i % 3] % i
        rel = os.path.join(kit, b"sub%d" % (i % 3), name)
        path = os.path.join(program, b"Gabarits", rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        size = random.choice([16, 900, 4096, 30000, 200000])
        data = os.urandom(size)
        with open(path, "wb") as f:
            f.write(data)
        record("F", hashlib.sha256(data).hexdigest(), rel)
        if i % 50 == 0:
            links = [(os.path.join(kit, b"lien"), outside),
                     (os.path.join(os.path.dirname(rel), b"alias"), name)]
            for link, target in links:
                os.symlink(target, os.path.join(program, b"Gabarits", link))
                record("L", target.hex(), link)
PY

# Every original file complete at its source or its destination; prints a summary line.
verify() {
  python3 - "$PROGRAM/Gabarits" "$SHARED/Gabarits et Masques/Gabarits" "$WORK/manifest" <<'PY'
import hashlib, os, sys
source, destination, manifest = [os.fsencode(a) for a in sys.argv[1:4]]
def digest(path):
    try:
        with open(path, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest()
    except OSError:
        return None
def target(path):
    try:
        return os.readlink(path).hex()
    except OSError:
        return None
lost, at_source, at_destination = [], 0, 0
for line in open(manifest):
    kind, want, rel = line.rstrip("\n").split("\t")
    rel = bytes.fromhex(rel)
    look = digest if kind == "F" else target
    if look(os.path.join(destination, rel)) == want:
        at_destination += 1
    elif look(os.path.join(source, rel)) == want:
        at_source += 1
    else:
        lost.append(rel)
leftovers = 0
for folder, _, names in os.walk(destination):
    leftovers += sum(1 for n in names if b".part-" in n)
print("%d at the destination, %d at the source, %d lost, %d unfinished temporary files"
      % (at_destination, at_source, len(lost), leftovers))
for rel in lost[:10]:
    print("LOST " + os.fsdecode(rel))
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

time_whole_run KITS
summary="$(verify)" || { echo "whole run: $summary"; exit 1; }
reset_when_done "$summary"

KILLS=0
for run in $(seq "$RUNS"); do
  run_and_kill KITS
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
echo "crash test $ACROSS: $KILLS kills survived, $files files checked after each of $RUNS runs"
