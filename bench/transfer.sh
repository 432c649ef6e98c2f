#!/usr/bin/env bash
# The transfer jobs against the standard tools, one run each, headless:
#   KITS moving 20,000 files in 200 kits on one file system   vs  cp -al SRC DST && rm -rf SRC
#   KITS moving the same across file systems (home on /dev/shm) vs cp -r SRC DST && rm -rf SRC
#   TEXTURES copying 20,000 files from a CD/DVD drive folder   vs  cp -r SRC DST
# and the peak memory of the 20,000-file KITS run.
source "$(dirname "$0")/lib.sh"
FERRYMATE="$BENCH_BUILD/ferrymate"
BASE="$(mktemp -d "${BENCH_TMP:-/tmp}/quarvel-bench-transfer-XXXXXX")"
OTHER=""
if [ -d /dev/shm ] && [ "$(stat -c %d /dev/shm)" != "$(stat -c %d "$BASE")" ]; then
  OTHER="$(mktemp -d /dev/shm/quarvel-bench-transfer-XXXXXX)"
fi
trap 'rm -rf "$BASE" ${OTHER:+"$OTHER"}' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$BASE/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# $1: folder to fill with 200 kits of 100 files (small files in two subfolders each).
make_kits() {
  python3 - "$1" <<'PY'
import os, sys
root = sys.argv[1]
for k in range(200):
    for i in range(100):
        folder = os.path.join(root, "KIT %03d" % k, "page%d" % (i % 2))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "element%03d.png" % i), "wb") as out:
            out.write(os.urandom(64 + (i * 37) % 2048))
PY
}

# The dialog runs its job on the first tick of its 200 ms start timer: a fixed part of every run.
START_TIMER=0.2
# Prints the ratio once that fixed part is taken off our time.
net_ratio() {
  awk -v a="$1" -v b="$2" -v t="$START_TIMER" \
    'BEGIN {printf "%-40s ratio without the 200 ms start timer: %.2f\n", "", (a - t) / b}'
}


# $1: home folder. Runs KITS from a fresh program folder; prints the seconds.
run_kits() {
  local home="$1" program="$BASE/Velumo"
  rm -rf "$program" "$home" && mkdir -p "$program/Gabarits" "$home"
  cp "$FERRYMATE" "$program/"
  make_kits "$program/Gabarits"
  sync
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    wall_seconds "$program/ferrymate" KITS
}

reference_move() {
  local target_parent="$1" link="$2"
  rm -rf "$BASE/src" "$target_parent/dst" && mkdir -p "$BASE/src" "$target_parent"
  make_kits "$BASE/src"
  sync
  if [ "$link" = "yes" ]; then
    wall_seconds sh -c "cp -al '$BASE/src' '$target_parent/dst' && rm -rf '$BASE/src'"
  else
    wall_seconds sh -c "cp -r '$BASE/src' '$target_parent/dst' && rm -rf '$BASE/src'"
  fi
}

ours=$(run_kits "$BASE/home")
files=$(find "$BASE/home/Public/Velumo" -type f | wc -l)
reference=$(reference_move "$BASE" yes)
compare "KITS 20k files, one file system vs cp -al && rm -rf ($files moved)" 1.5 "$ours" "$reference"
net_ratio "$ours" "$reference"

if [ -n "$OTHER" ]; then
  ours=$(run_kits "$OTHER/home")
  files=$(find "$OTHER/home/Public/Velumo" -type f | wc -l)
  reference=$(reference_move "$OTHER" no)
  compare "KITS 20k files, across file systems vs cp -r && rm -rf ($files moved)" 1.5 "$ours" "$reference"
  net_ratio "$ours" "$reference"
  rm -rf "$OTHER/home" "$OTHER/dst"
else
  echo "KITS across file systems: skipped (/dev/shm is not another file system)"
fi

# TEXTURES: a CD/DVD drive made of a folder.
rm -rf "$BASE/disc" "$BASE/home" "$BASE/Velumo" && mkdir -p "$BASE/disc/Textures" "$BASE/home"
make_kits "$BASE/disc/Textures"
mkdir -p "$BASE/Velumo" && cp "$FERRYMATE" "$BASE/Velumo/"
sync
ours=$(HOME="$BASE/home" XDG_CONFIG_HOME="$BASE/home/.config" \
  XDG_DATA_HOME="$BASE/home/.local/share" QUARVEL_DRIVES="D=$BASE/disc,cdrom" \
  wall_seconds "$BASE/Velumo/ferrymate" TEXTURES)
files=$(find "$BASE/home/Public/Velumo/Textures" -type f | wc -l)
rm -rf "$BASE/copy"
reference=$(wall_seconds cp -r "$BASE/disc/Textures" "$BASE/copy")
compare "TEXTURES 20k files vs cp -r ($files copied)" 1.3 "$ours" "$reference"
net_ratio "$ours" "$reference"

# Peak memory of the 20,000-file KITS run.
program="$BASE/Velumo" home="$BASE/home"
rm -rf "$program" "$home" && mkdir -p "$program/Gabarits" "$home" && cp "$FERRYMATE" "$program/"
make_kits "$program/Gabarits"
peak=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  /usr/bin/time -f "%M" "$program/ferrymate" KITS 2>&1 >/dev/null | tail -1)
awk -v kb="$peak" 'BEGIN {printf "KITS 20k files peak memory %.1f MiB (target <= 64 MiB)\n", kb / 1024}'
