#!/usr/bin/env bash
# Crash test of TEXTURES: a disc's tree of some thousands of files is copied while the program is
# killed with SIGKILL at random moments, run after run, one run into a missing "Textures" folder
# and the next over a whole one. After every kill each file under its own name in the
# destination must be whole (same SHA-256 as on the disc); what a killed run leaves is hidden
# (".name.part-..."). A last run into a missing folder must copy everything and leave nothing
# hidden behind. Names in Greek and Japanese, and names that are no UTF-8, are part of the tree.
#   crash_textures.sh FERRYMATE [RUNS] [FILES]
set -euo pipefail
source "$(dirname "$0")/crash_runs.sh"
FERRYMATE="${1:?path of ferrymate}"
RUNS="${2:-10}"
FILES="${3:-5000}"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/quarvel-crash-textures-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
PROGRAM="$WORK/Velumo"
mkdir -p "$WORK/disc"
start_session "$WORK/home"
export QUARVEL_DRIVES="D=$WORK/disc,cdrom"

# Folders of 50 files, sizes from a few bytes to 200 KiB; a manifest of digests, paths in hex.
python3 - "$WORK/disc/Textures" "$FILES" "$WORK/manifest" <<'PY'
import hashlib, os, random, sys
root, total, manifest = os.fsencode(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
random.seed(11)
folders = ["bois %03d", "Ωμέγα %03d", "写真 %03d"]
with open(manifest, "w") as out:
    for i in range(total):
        k = i // 50
        folder = (folders[k % 3] % k).encode() if k % 4 != 3 else b"papier \xff %03d" % k
        name = [b"t%05d.jpg", "木目%05d.jpg".encode(), b"t\x80%05d.jpg"][i % 3] % i
        rel = os.path.join(folder, b"sub%d" % (i % 2), name)
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = os.urandom(random.choice([16, 900, 4096, 30000, 200000]))
        with open(path, "wb") as f:
            f.write(data)
        out.write(hashlib.sha256(data).hexdigest() + "\t" + rel.hex() + "\n")
PY

# Every file under its own name in the destination whole, no stray visible entry; with "all",
# every file there and nothing hidden left anywhere in the shared folder. Prints a summary.
verify() {
  python3 - "$SHARED" "$WORK/manifest" "$1" <<'PY'
import hashlib, os, sys
shared, manifest, want_all = os.fsencode(sys.argv[1]), sys.argv[2], sys.argv[3] == "all"
textures = os.path.join(shared, b"Textures")
expected = {}
for line in open(manifest):
    digest, rel = line.rstrip("\n").split("\t")
    expected[bytes.fromhex(rel)] = digest
whole, broken, strays, hidden = 0, [], [], 0
for folder, dirs, names in os.walk(shared):
    hidden += sum(1 for n in dirs + names if b".part-" in n)
    dirs[:] = [d for d in dirs if b".part-" not in d]
    if not (folder + b"/").startswith(textures + b"/"):
        continue
    for name in names:
        if b".part-" in name:
            continue
        rel = os.path.relpath(os.path.join(folder, name), textures)
        if rel not in expected:
            strays.append(rel)
            continue
        with open(os.path.join(folder, name), "rb") as f:
            if hashlib.sha256(f.read()).hexdigest() == expected[rel]:
                whole += 1
            else:
                broken.append(rel)
print("%d whole, %d broken, %d strays, %d hidden leftovers" % (whole, len(broken), len(strays), hidden))
for rel in (broken + strays)[:10]:
    print("BAD " + os.fsdecode(rel))
failed = broken or strays or (want_all and (whole != len(expected) or hidden))
sys.exit(1 if failed else 0)
PY
}

time_whole_run TEXTURES
summary="$(verify all)" || { echo "whole run: $summary"; exit 1; }

KILLS=0
for run in $(seq "$RUNS"); do
  # Odd runs build a new folder, even ones replace the files of a whole one.
  if [ $((run % 2)) = 1 ]; then
    rm -rf "$SHARED/Textures"
  elif [ ! -d "$SHARED/Textures" ]; then
    cp -r "$WORK/disc/Textures" "$SHARED/Textures"
  fi
  run_and_kill TEXTURES
  summary="$(verify some)" || { echo "run $run: $summary"; exit 1; }
  echo "run $run: $summary"
done
rm -rf "$SHARED/Textures"
"$PROGRAM/ferrymate" TEXTURES >/dev/null 2>&1
summary="$(verify all)" || { echo "FAIL: the last run: $summary"; exit 1; }
echo "final run: $summary"
echo "crash test of TEXTURES: $KILLS kills survived, $(wc -l <"$WORK/manifest") files checked"
