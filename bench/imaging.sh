#!/usr/bin/env bash
# A 24-megapixel JPEG decoded, copied down to 1024 pixels wide and written as JPEG quality 75:
# the imaging engine against ImageMagick (convert -resize 1024x) and vipsthumbnail (-s 1024) on
# the same file in the same run. Prints the best times, the ratios (targets: at most 0.5 x
# ImageMagick and 2 x vipsthumbnail) and each side's peak memory.
# ImageMagick and libvips are installed here when missing, for the comparison only: the
# library does not use them.
# Usage: bench/imaging.sh [work folder, default /tmp]
source "$(dirname "$0")/lib.sh"
BENCH="$BENCH_BUILD/bench/imaging_resize"
[ -x "$BENCH" ] || { echo "Build first (scripts/build): $BENCH is missing" >&2; exit 1; }
CONVERT=/usr/bin/convert
VIPS=/usr/bin/vipsthumbnail

if [ ! -x "$CONVERT" ] || [ ! -x "$VIPS" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Needs $CONVERT and $VIPS: apt-get install -y imagemagick libvips-tools" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    imagemagick libvips-tools >/dev/null
fi

WORK="$(mktemp -d "${1:-/tmp}/quarvel-bench-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
PHOTO="$WORK/photo.jpg"
"$BENCH" make "$PHOTO" 6000 4000

ours() { "$BENCH" "$PHOTO" "$WORK/ours.jpg" 1024; }
magick() { "$CONVERT" "$PHOTO" -resize 1024x -quality 75 "$WORK/magick.jpg"; }
vips() { "$VIPS" "$PHOTO" -s 1024 -o "$WORK/vips.jpg[Q=75]"; }

# Peak resident memory in MiB of one run.
peak_mib() {
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1 | awk '{printf "%.0f", $1 / 1024}'
}

ours_s="" magick_s="" vips_s=""
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }
# The three in turn, so that the load of other programs falls on all alike.
for _ in $(seq "$BENCH_RUNS"); do
  ours_s=$(min "$ours_s" "$(wall_seconds ours)")
  magick_s=$(min "$magick_s" "$(wall_seconds magick)")
  vips_s=$(min "$vips_s" "$(wall_seconds vips)")
done
ours || { echo "the engine failed on $PHOTO" >&2; exit 1; }

compare "24 MP JPEG to 1024 wide, vs ImageMagick convert" 0.5 "$ours_s" "$magick_s"
compare "24 MP JPEG to 1024 wide, vs vipsthumbnail" 2.0 "$ours_s" "$vips_s"
printf 'peak memory: ours %s MiB, ImageMagick %s MiB, vipsthumbnail %s MiB\n' \
  "$(peak_mib "$BENCH" "$PHOTO" "$WORK/ours.jpg" 1024)" \
  "$(peak_mib "$CONVERT" "$PHOTO" -resize 1024x -quality 75 "$WORK/magick.jpg")" \
  "$(peak_mib "$VIPS" "$PHOTO" -s 1024 -o "$WORK/vips.jpg[Q=75]")"
