// TPoints: the polyline builder.
#include <algorithm>
#include <cstdlib>

#include "library/geometry/Polylines.h"

namespace {
constexpr int kDefaultClip = 1200000;
}

TPoints::TPoints(TCanvas* canvas, TRect* clip)
    : canvas_(canvas), clip_(-kDefaultClip, -kDefaultClip, kDefaultClip, kDefaultClip) {
  // The default clip is kept for a null clip and for one whose four edges are all 0.
  if (clip != nullptr &&
      (clip->Left != 0 || clip->Top != 0 || clip->Right != 0 || clip->Bottom != 0))
    clip_ = *clip;
}

void TPoints::Add(TPoint p, bool newStroke) {
  // Using the min and max of the edges lets a reversed clip work; an axis whose two edges are
  // equal is not clamped.
  if (clip_.Right != clip_.Left)
    p.x = std::clamp(p.x, std::min(clip_.Left, clip_.Right), std::max(clip_.Left, clip_.Right));
  if (clip_.Bottom != clip_.Top)
    p.y = std::clamp(p.y, std::min(clip_.Top, clip_.Bottom), std::max(clip_.Top, clip_.Bottom));
  const bool hadPoints = !points_.empty();
  points_.push_back(p);
  // The previous point is joined when the new point does not start a stroke. Add(a,false),
  // Add(b,false), Add(c,true), Add(d,false) gives flags a:true, b:false, c:true, d:false, i.e.
  // strokes a–b and c–d.
  if (hadPoints && !continues_.back() && !newStroke) continues_.back() = true;
  continues_.push_back(newStroke);
}

void TPoints::TranslatePoints(TPoint origin, float zoom, POINT* offset) {
  for (TPoint& p : points_)
    TranslatePtLongInt(p, origin, zoom, offset);
}

void TPoints::AjustePoints() {
  for (std::size_t i = 1; i < points_.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      // An earlier point identical to point i ends the search before any snapping.
      if (points_[j].x == points_[i].x && points_[j].y == points_[i].y) break;
      // Only x is compared; a gap of 1 to 3 pixels copies the earlier x, which makes the segment
      // between them vertical.
      const long gap = std::labs(static_cast<long>(points_[j].x) - points_[i].x);
      if (gap >= 1 && gap <= 3) {
        points_[i].x = points_[j].x;
        break;
      }
    }
  }
}

void TPoints::Polyline() {
  if (points_.empty()) return;
  // Clearing the last flag makes the final stroke end, so it is drawn like the others.
  continues_.back() = false;
  std::vector<TPoint> stroke;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    stroke.push_back(points_[i]);
    if (!continues_[i]) {
      // The count passed is the index of the last point (size minus one), as this canvas call
      // takes it.
      if (canvas_ != nullptr) canvas_->Polyline(stroke.data(), static_cast<int>(stroke.size()) - 1);
      stroke.clear();
    }
  }
  Raz();
}

void TPoints::Polygon() {
  if (!points_.empty() && canvas_ != nullptr)
    canvas_->Polygon(points_.data(), static_cast<int>(points_.size()) - 1);
  Raz();
}

void TPoints::PolylineTo() {
  // std::unique drops only consecutive repeats; points equal but apart stay.
  const auto repeated = std::unique(points_.begin(), points_.end(),
                                    [](TPoint a, TPoint b) { return a.x == b.x && a.y == b.y; });
  points_.erase(repeated, points_.end());
  if (!points_.empty() && canvas_ != nullptr)
    ::PolylineTo(canvas_->Handle(), points_.data(), static_cast<DWORD>(points_.size()));
  Raz();
}

void TPoints::PolyBezierTo() {
  if (!points_.empty() && canvas_ != nullptr)
    canvas_->PolyBezierTo(points_.data(), static_cast<int>(points_.size()) - 1);
  Raz();
}

void TPoints::Raz() {
  points_.clear();
  continues_.clear();
}

TPoint* TPoints::operator[](int i) {
  // Out-of-range indices, negatives included, give null rather than a reference.
  if (i < 0 || i >= Size()) return nullptr;
  return &points_[static_cast<std::size_t>(i)];
}
