// TPoints::Polyline against QPainter::drawPolyline on the same strokes: 1,000 strokes of 100
// points each (100,000 points), a random walk of steps up to 40 pixels, drawn with a one-pixel
// black pen on a white 4000 x 3000 32-bit surface. Ours adds every point to a TPoints and
// draws through the canvas; the reference draws ready-made QPolygons with its own painter.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <cstdint>
#include <vector>

#include "library/geometry/Bo_gdi.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kStrokes = 1000;
constexpr int kPointsPerStroke = 100;

std::vector<std::vector<TPoint>> MakeStrokes() {
  std::uint32_t seed = 12345;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  std::vector<std::vector<TPoint>> strokes(kStrokes);
  for (auto& stroke : strokes) {
    TPoint p(next(kWidth), next(kHeight));
    for (int i = 0; i < kPointsPerStroke; ++i) {
      stroke.push_back(p);
      p.x = std::clamp(p.x + next(81) - 40, 0, kWidth - 1);
      p.y = std::clamp(p.y + next(81) - 40, 0, kHeight - 1);
    }
  }
  return strokes;
}

const std::vector<std::vector<TPoint>>& Strokes() {
  static const auto strokes = MakeStrokes();
  return strokes;
}

void BM_TPointsPolyline(benchmark::State& state) {
  TBitmap bitmap;
  bitmap.SetSize(kWidth, kHeight);
  TCanvas* const canvas = bitmap.Canvas();
  for (auto _ : state) {
    TPoints points(canvas, nullptr);
    for (const auto& stroke : Strokes()) {
      points.Add(stroke.front(), true);
      for (std::size_t i = 1; i < stroke.size(); ++i)
        points.Add(stroke[i], false);
    }
    points.Polyline();
    benchmark::DoNotOptimize(bitmap.ScanLine(0));
  }
}
BENCHMARK(BM_TPointsPolyline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QPainterPolyline(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  std::vector<QPolygon> polygons;
  for (const auto& stroke : Strokes()) {
    QPolygon polygon;
    for (const TPoint& p : stroke)
      polygon << QPoint(p.x, p.y);
    polygons.push_back(polygon);
  }
  QPainter painter(&image);
  QPen pen(Qt::black);
  pen.setWidth(1);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  for (auto _ : state) {
    for (const QPolygon& polygon : polygons)
      painter.drawPolyline(polygon);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_QPainterPolyline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
