#!/usr/bin/env bash
# Framing and filtering:
# - a 12-megapixel JPEG photo framed with a 3000 x 2000 PNG frame through a cold TGestMasques
#   (GetImageWithMasque: decode, scale into the opening, compose, written as BMP) against
#   ImageMagick's composite doing the same on the same files (the photo scaled into the
#   opening under the frame, written as BMP), in the same run; target at most 0.5 x;
# - FiltreSepia on 24 megapixels against a memcpy of the same buffer; target at most 2 x.
# ImageMagick is installed here when missing, for the comparison only.
# Usage: bench/frames.sh [work folder, default /tmp]
source "$(dirname "$0")/lib.sh"
BENCH="$BENCH_BUILD/bench/frames"
[ -x "$BENCH" ] || { echo "Build first (scripts/build): $BENCH is missing" >&2; exit 1; }
COMPOSITE=/usr/bin/composite

if [ ! -x "$COMPOSITE" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Needs $COMPOSITE: apt-get install -y imagemagick" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends imagemagick >/dev/null
fi

WORK="$(mktemp -d "${1:-/tmp}/quarvel-bench-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
"$BENCH" make "$WORK"

# The photo (4240 x 2832) scaled to 1497 x 1000 fills the opening (750, 500)-(2250, 1500),
# centred: the placement GetImageWithMasque computes.
ours() { "$BENCH" frame "$WORK" "$WORK/ours.bmp"; }
magick() {
  "$COMPOSITE" -compose DstOver -geometry 1497x1000+751+500 "$WORK/photo.jpg" "$WORK/cadre.png" \
    "$WORK/magick.bmp"
}

ours_s="" magick_s=""
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }
for _ in $(seq "$BENCH_RUNS"); do
  ours_s=$(min "$ours_s" "$(wall_seconds ours)")
  magick_s=$(min "$magick_s" "$(wall_seconds magick)")
done
ours || { echo "framing failed on $WORK" >&2; exit 1; }

compare "12 MP photo in a 3000 x 2000 frame, vs ImageMagick composite" 0.5 "$ours_s" "$magick_s"
"$BENCH" sepia
