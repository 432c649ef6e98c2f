// The polyline builder of Bo_gdi: points in device pixels, clamped into a working rectangle,
// with the pen lifted between strokes, handed to a canvas as polylines, one polygon, a
// polyline from the pen position or Bézier curves. Every drawing call empties the collection,
// so one object serves for successive figures.
#pragma once

#include <vector>

#include "library/geometry/Lpoint.h"
#include "platform/gui/Canvas.h"

// A collection of points in device pixels, drawn on a canvas as lines, a polygon or curves.
class TPoints {
 public:
  // An empty collection drawing on `canvas` (not owned). Points are clamped into `clip`; no
  // clip, or one whose four edges are 0, means (-1200000, -1200000, 1200000, 1200000).
  TPoints(TCanvas* canvas, TRect* clip);
  TPoints(const TPoints&) = delete;
  TPoints& operator=(const TPoints&) = delete;

  // Draws each stroke as one polyline: a stroke ends after a point not joined to the next.
  virtual void Polyline();
  virtual ~TPoints() = default;

  // Appends p, clamped. A point added with `newStroke` true after one added with false starts
  // a new stroke; every other point joins the point before it.
  void Add(TPoint p, bool newStroke);
  void Add(int x, int y, bool newStroke) { Add(TPoint(x, y), newStroke); }
  // TranslatePtLongInt applied to every point.
  void TranslatePoints(TPoint origin, float zoom, POINT* offset);
  // Makes nearly vertical segments vertical: a point whose x lies 1 to 3 pixels from the x of
  // an earlier point takes that x (the first such earlier point; the search stops at an earlier
  // point equal to it).
  void AjustePoints();
  // One polygon through all the points (when there are any).
  void Polygon();
  // Repeated points dropped, then one polyline from the canvas's pen position through all the
  // remaining points (the last one included).
  void PolylineTo();
  // Bézier curves from the pen position through the points, three per curve.
  void PolyBezierTo();
  bool IsVide() const { return points_.empty(); }
  // Removes every point and join flag.
  void Raz();
  int Size() const { return static_cast<int>(points_.size()); }
  // The address of point i; null outside 0..Size()-1.
  TPoint* operator[](int i);

 private:
  std::vector<TPoint> points_;
  std::vector<bool> continues_;  // true: the point joins the next one
  TCanvas* canvas_;
  TRect clip_;
};
