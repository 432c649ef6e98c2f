#!/usr/bin/env bash
# The transfer jobs against the standard tools on the same trees (kits of 100 files of 4 KiB),
# headless, each time the median of TRANSFER_RUNS runs (default 3):
#   KITS on one file system                      vs  cp -al SRC DST && rm -rf SRC
#   KITS across file systems (home on /dev/shm)  vs  cp -r SRC DST && rm -rf SRC
#   TEXTURES from a CD/DVD drive made of a folder vs  cp -r SRC DST
# The cost per file is the slope between a run of TRANSFER_SMALL (20,000) files and one of
# TRANSFER_LARGE (100,000): the start-up and the start timer fall out of it. Targets: 1.05 x
# the tool's slope for KITS on one file system and for TEXTURES, 1.2 x across file systems.
# Then the start-up cost (process start to the first timer tick, less the timer's 200 ms) and
# the peak memory of the large KITS run.
# Ours and the tool's runs alternate, so that a change of load on a shared machine falls on both;
# besides the wall-clock slope (the target), the slope of the CPU time (user + system, children
# included) is printed, which the other processes of a loaded machine disturb much less.
source "$(dirname "$0")/lib.sh"
FERRYMATE="$BENCH_BUILD/ferrymate"
[ -x "$FERRYMATE" ] || { echo "Build first (scripts/build): $FERRYMATE is missing" >&2; exit 1; }
SMALL="${TRANSFER_SMALL:-20000}"
LARGE="${TRANSFER_LARGE:-100000}"
RUNS="${TRANSFER_RUNS:-3}"
BASE="$(mktemp -d "${BENCH_TMP:-/tmp}/quarvel-bench-transfer-XXXXXX")"
OTHER=""
if [ -d /dev/shm ] && [ "$(stat -c %d /dev/shm)" != "$(stat -c %d "$BASE")" ]; then
  OTHER="$(mktemp -d /dev/shm/quarvel-bench-transfer-XXXXXX)"
fi
trap 'rm -rf "$BASE" ${OTHER:+"$OTHER"}' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$BASE/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

# $1: folder to fill with $2 files: kits of 100 files of 4 KiB in two subfolders each.
make_kits() {
  python3 - "$1" "$2" <<'PY'
import os, sys
root, total = sys.argv[1], int(sys.argv[2])
data = os.urandom(4096)
for i in range(total):
    folder = os.path.join(root, "KIT %04d" % (i // 100), "page%d" % (i % 2))
    if i % 100 < 2:
        os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "element%03d.png" % (i % 100)), "wb") as out:
        out.write(data)
PY
}

# A fresh copy of the template of $1 files at $2 (a real copy: moves must not share inodes).
fresh_tree() {
  rm -rf "$2" && mkdir -p "$(dirname "$2")" && cp -r "$BASE/template-$1" "$2"
}

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# Wall-clock and CPU seconds (user + system, children included) of one run of "$@": "wall cpu".
run_seconds() {
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%U %S" -o "$BASE/cpu" "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  tail -1 "$BASE/cpu" | awk -v a="$start" -v b="$end" '{printf "%.6f %.6f", b - a, $1 + $2}'
}

# KITS of $1 files with the home in the folder $2; prints the seconds.
kits_once() {
  local files="$1" home="$2/home" program="$BASE/Velumo"
  rm -rf "$home" && mkdir -p "$home" "$program" && cp "$FERRYMATE" "$program/"
  fresh_tree "$files" "$program/Gabarits"
  sync
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    run_seconds "$program/ferrymate" KITS
  local moved
  moved=$(find "$home/Public/Velumo" -type f | wc -l)
  [ "$moved" = "$files" ] || echo "KITS moved $moved of $files files" >&2
}

# The tool's move of $1 files into the folder $2: "link" (cp -al) or "copy" (cp -r).
reference_move_once() {
  local files="$1" parent="$2" how="$3"
  rm -rf "$parent/dst" && mkdir -p "$parent"
  fresh_tree "$files" "$BASE/src"
  sync
  if [ "$how" = link ]; then
    run_seconds sh -c "cp -al '$BASE/src' '$parent/dst' && rm -rf '$BASE/src'"
  else
    run_seconds sh -c "cp -r '$BASE/src' '$parent/dst' && rm -rf '$BASE/src'"
  fi
}

# Reads the template of $1 files, so that both copies start from the page cache: a machine
# that pages out what was not read for a while (DAMON) would otherwise make the first reader
# of a run pay for the disk.
warm_template() {
  find "$BASE/template-$1" -type f -print0 | xargs -0 cat >/dev/null
}

textures_once() {
  local files="$1" home="$BASE/home" program="$BASE/Velumo"
  rm -rf "$home" && mkdir -p "$home" "$program" && cp "$FERRYMATE" "$program/"
  mkdir -p "$BASE/disc" && rm -rf "$BASE/disc/Textures" &&
    ln -s "$BASE/template-$files" "$BASE/disc/Textures"
  sync
  warm_template "$files"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    QUARVEL_DRIVES="D=$BASE/disc,cdrom" run_seconds "$program/ferrymate" TEXTURES
  local copied
  copied=$(find "$home/Public/Velumo/Textures" -type f | wc -l)
  [ "$copied" = "$files" ] || echo "TEXTURES copied $copied of $files files" >&2
}

reference_copy_once() {
  rm -rf "$BASE/copy"
  sync
  warm_template "$1"
  run_seconds cp -r "$BASE/template-$1" "$BASE/copy"
}

# One comparison: name, target, our run and the tool's run (functions taking the file count
# first), then the arguments both take after it. RUNS runs of each at SMALL and at LARGE files,
# ours and the tool's alternating; the slopes of the medians, wall-clock and CPU.
compare_slopes() {
  local name="$1" target="$2" ours="$3" reference="$4"
  shift 4
  local runs="$BASE/runs-$RANDOM"
  mkdir -p "$runs"
  for size in "$SMALL" "$LARGE"; do
    for run in $(seq "$RUNS"); do
      # Each goes first in turn: what one run leaves behind (caches, writes still on their way
      # to the disk) falls on both.
      local order=(ours reference)
      [ $((run % 2)) = 0 ] && order=(reference ours)
      for who in "${order[@]}"; do
        local how="$ours"
        [ "$who" = reference ] && how="$reference"
        "$how" "$size" "$@" >>"$runs/$who-$size"
        echo >>"$runs/$who-$size"
      done
    done
  done
  local column
  for column in 1 2; do
    local values=()
    for file in ours-$SMALL ours-$LARGE reference-$SMALL reference-$LARGE; do
      values+=("$(awk -v c="$column" 'NF {print $c}' "$runs/$file" | median)")
    done
    if [ "$column" = 1 ]; then
      slopes "$name" "$target" "${values[@]}"
    else
      cpu_slopes "${values[@]}"
    fi
  done
}

# One comparison's slopes: name, target, then the four medians (ours and the tool's, each at
# SMALL and LARGE files).
slopes() {
  local name="$1" target="$2" ours_small="$3" ours_large="$4" ref_small="$5" ref_large="$6"
  awk -v n="$name" -v t="$target" -v os="$ours_small" -v ol="$ours_large" -v rs="$ref_small" \
    -v rl="$ref_large" -v s="$SMALL" -v l="$LARGE" 'BEGIN {
      o = (ol - os) / (l - s) * 1e6; r = (rl - rs) / (l - s) * 1e6
      printf "%-34s per file: ours %6.2f us  reference %6.2f us  ratio %5.2f  (target <= %s)\n", n, o, r, o / r, t
      printf "%-34s whole runs: ours %.3fs / %.3fs  reference %.3fs / %.3fs (%d / %d files)\n", "", os, ol, rs, rl, s, l
    }'
}

# The same slopes of the CPU time, for information.
cpu_slopes() {
  awk -v os="$1" -v ol="$2" -v rs="$3" -v rl="$4" -v s="$SMALL" -v l="$LARGE" 'BEGIN {
      o = (ol - os) / (l - s) * 1e6; r = (rl - rs) / (l - s) * 1e6
      printf "%-34s CPU per file: ours %6.2f us  reference %6.2f us  ratio %5.2f\n", "", o, r, o / r
    }'
}

# Median of RUNS runs of "$@" (a function printing one number).
timed() {
  for _ in $(seq "$RUNS"); do "$@"; echo; done | median
}

echo "Load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) processors)"
echo "Preparing $SMALL and $LARGE files in $BASE"
make_kits "$BASE/template-$SMALL" "$SMALL"
make_kits "$BASE/template-$LARGE" "$LARGE"

compare_slopes "KITS, one file system" 1.05 kits_once reference_move_once "$BASE" link

if [ -n "$OTHER" ]; then
  compare_slopes "KITS, across file systems" 1.2 kits_once reference_move_once "$OTHER" copy
  rm -rf "$OTHER/home" "$OTHER/dst"
else
  echo "KITS across file systems: skipped (/dev/shm is not another file system)"
fi

compare_slopes "TEXTURES" 1.05 textures_once reference_copy_once

# Start-up: from the program's execve to its first look at the kits folder, which the job
# makes on the timer's first tick; the timer's own 200 ms taken off. strace stops the program
# only at those two calls (seccomp filter), so its own cost stays small.
startup_once() {
  local home="$BASE/home" program="$BASE/Velumo" log="$BASE/strace.log"
  rm -rf "$home" "$program" && mkdir -p "$home" "$program/Gabarits" && cp "$FERRYMATE" "$program/"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    strace -f --seccomp-bpf -ttt -e trace=execve,openat -o "$log" "$program/ferrymate" KITS \
    >/dev/null 2>&1 || true
  awk '/execve\(/ && !start {start = $2}
       /openat\(.*\/Gabarits", O_RDONLY\|O_NONBLOCK\|O_CLOEXEC\|O_DIRECTORY|openat\(.*\/Gabarits", .*O_DIRECTORY/ && !tick {tick = $2}
       END {if (start && tick) printf "%.6f", tick - start - 0.2}' "$log"
}
if command -v strace >/dev/null; then
  startup=$(timed startup_once)
  awk -v s="$startup" \
    'BEGIN {printf "Start-up before the first timer tick: %.1f ms (target <= 40 ms)\n", s * 1000}'
else
  echo "Start-up: skipped (no strace; apt-get install strace)"
fi

# Peak memory of the large KITS run.
program="$BASE/Velumo" home="$BASE/home"
rm -rf "$program" "$home" && mkdir -p "$program" "$home" && cp "$FERRYMATE" "$program/"
fresh_tree "$LARGE" "$program/Gabarits"
peak=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  /usr/bin/time -f "%M" "$program/ferrymate" KITS 2>&1 >/dev/null | tail -1)
awk -v kb="$peak" -v n="$LARGE" \
  'BEGIN {printf "KITS %d files peak memory %.1f MiB (target <= 64 MiB)\n", n, kb / 1024}'
