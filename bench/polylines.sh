#!/usr/bin/env bash
# Times TPoints::Polyline (100,000 points in 1,000 strokes on a 4000 x 3000 bitmap) against
# QPainter::drawPolyline on the same strokes in the same process, and prints the ratio (ours /
# Qt's: lower is better; target 1.2: the wrapper must cost nothing noticeable).
source "$(dirname "$0")/lib.sh"
BENCH="$BENCH_BUILD/bench/polylines"
[ -x "$BENCH" ] || { echo "Build first (scripts/build): $BENCH is missing" >&2; exit 1; }

# Real time per iteration in seconds of each benchmark, the best of $BENCH_RUNS repetitions.
times=$(QT_QPA_PLATFORM=offscreen "$BENCH" --benchmark_format=csv \
  --benchmark_repetitions="$BENCH_RUNS" --benchmark_report_aggregates_only=false 2>/dev/null |
  awk -F, 'index($1, "\"BM_") == 1 && $1 !~ /_(mean|median|stddev|cv)"/ {
      name = $1; gsub(/"|\/.*/, "", name); ms = $3
      if (!(name in best) || ms < best[name]) best[name] = ms
    }
    END { printf "%.6f %.6f", best["BM_TPointsPolyline"] / 1000, best["BM_QPainterPolyline"] / 1000 }')
read -r ours qt <<<"$times"
compare "TPoints::Polyline vs QPainter::drawPolyline" 1.2 "$ours" "$qt"
